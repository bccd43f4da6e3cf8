// Where the reader was before a jump (a link, the outline, a find), pure:
// back and forward lists of places, the newest last, at most `limit` each.
// A place is a page and the stage's scroll there: `{ page, top, left }` in
// pixels (0 and 0 while the page fits the window).

const HISTORY_LIMIT = 50;

/** Whether `a` and `b` show the same: one page at the same scroll. */
const samePlace = (a, b) => a.page === b.page && a.top === b.top && a.left === b.left;

export function createPlaceHistory(limit = HISTORY_LIMIT) {
  const back = [];
  const forward = [];
  const keep = (list, place) => {
    list.push(place);
    if (list.length > limit) list.shift();
  };
  // Steps from `current` along `from`; the place left goes onto `to`.
  const step = (from, to, current) => {
    while (from.length > 0) {
      const place = from.pop();
      if (samePlace(place, current)) continue;
      keep(to, current);
      return place;
    }
    return null;
  };
  return {
    /** A jump leaves the place `from` for page `to`; a jump that stays on its page is no place. */
    jumped(from, to) {
      if (from.page === to) return;
      const last = back[back.length - 1];
      if (!last || !samePlace(last, from)) keep(back, from);
      forward.length = 0;
    },
    /** The place to go back to from the place `current`, or null. */
    back: (current) => step(back, forward, current),
    /** The place to go forward to from the place `current`, or null. */
    forward: (current) => step(forward, back, current),
    get size() {
      return { back: back.length, forward: forward.length };
    },
  };
}
