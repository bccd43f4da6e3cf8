// Where the reader was before a jump (a link, the outline, a find), pure:
// back and forward lists of pages, the newest last, at most `limit` places.

export const HISTORY_LIMIT = 50;

export function createPlaceHistory(limit = HISTORY_LIMIT) {
  const back = [];
  const forward = [];
  const keep = (list, page) => {
    list.push(page);
    if (list.length > limit) list.shift();
  };
  // Steps from `current` along `from`; the place left goes onto `to`.
  const step = (from, to, current) => {
    while (from.length > 0) {
      const page = from.pop();
      if (page === current) continue;
      keep(to, current);
      return page;
    }
    return null;
  };
  return {
    /** A jump leaves `from` for `to`; a jump that stays on its page is no place. */
    jumped(from, to) {
      if (from === to) return;
      if (back[back.length - 1] !== from) keep(back, from);
      forward.length = 0;
    },
    /** The page to go back to from `current`, or null. */
    back: (current) => step(back, forward, current),
    /** The page to go forward to from `current`, or null. */
    forward: (current) => step(forward, back, current),
    get size() {
      return { back: back.length, forward: forward.length };
    },
  };
}
