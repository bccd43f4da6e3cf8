// The overview's small pictures: drawn on demand, a few at a time, the most
// wanted first, and kept while few enough; the least recently wanted go
// first. Pure: what drawing and letting go mean is passed in.

/**
 * A store of pictures by key. `draw(key)` resolves with a picture (or
 * rejects); `release(picture)` lets one go; `onReady(key, picture)` hears each
 * new one. At most `limit` pictures are kept, never one that is wanted now;
 * at most `concurrency` drawings run at once, none while the store is held.
 */
export function createThumbStore({ draw, release = () => {}, onReady = () => {}, limit = 300, concurrency = 2 }) {
  // Key → picture, least recently wanted first.
  const pictures = new Map();
  const failed = new Set();
  let wanted = [];
  let wantedSet = new Set();
  const running = new Set();
  let held = false;
  // A new epoch (clear) makes the drawings under way come back to nothing.
  let epoch = 0;

  function touch(key) {
    const picture = pictures.get(key);
    pictures.delete(key);
    pictures.set(key, picture);
  }

  function trim(most = limit) {
    for (const [key, picture] of pictures) {
      if (pictures.size <= most) break;
      if (wantedSet.has(key)) continue;
      pictures.delete(key);
      release(picture);
    }
  }

  function next() {
    return wanted.find((key) => !pictures.has(key) && !running.has(key) && !failed.has(key));
  }

  function pump() {
    while (!held && running.size < concurrency) {
      const key = next();
      if (key === undefined) return;
      start(key);
    }
  }

  async function start(key) {
    const startedIn = epoch;
    running.add(key);
    let picture = null;
    try {
      picture = await draw(key);
    } catch {
      if (startedIn === epoch) failed.add(key);
    } finally {
      if (startedIn === epoch) running.delete(key);
    }
    if (startedIn !== epoch) {
      if (picture) release(picture);
      return;
    }
    if (picture) {
      pictures.set(key, picture);
      trim();
      onReady(key, picture);
    }
    pump();
  }

  return {
    /** The kept picture of `key`, or undefined. */
    get: (key) => pictures.get(key),
    /** Whether the drawing of `key` failed (it is not tried again until `clear`). */
    failed: (key) => failed.has(key),
    /** The keys wanted now, most wanted first: the rest of the queue is forgotten. */
    want(keys) {
      wanted = [...keys];
      wantedSet = new Set(wanted);
      for (const key of wanted) if (pictures.has(key)) touch(key);
      trim();
      pump();
    },
    /** While held, no new drawing starts (those under way end); released, the wanted ones are drawn. */
    hold(on) {
      held = on;
      pump();
    },
    /** Keeps only the `count` pictures wanted last (none of them is wanted now after `want([])`). */
    keepLast(count) {
      trim(count);
    },
    /** Lets every picture go; drawings under way are thrown away when they end. */
    clear() {
      epoch++;
      wanted = [];
      wantedSet = new Set();
      running.clear();
      failed.clear();
      for (const picture of pictures.values()) release(picture);
      pictures.clear();
    },
    get size() {
      return pictures.size;
    },
    get running() {
      return running.size;
    },
  };
}
