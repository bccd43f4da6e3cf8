// The pages drawn last that keep their decoded images, within a budget of
// bytes. Pure: what keeping and letting go mean is passed in.

/**
 * A list of kept pages, least recent first, all of one document. `keep(doc,
 * page, bytes)` makes `page` the most recent; the least recent go through
 * `release(page)` while the pages' bytes add up to more than `budget` (a page
 * larger than the budget goes at once), and all of them when a page of
 * another document comes. `forget(page)` drops a page without releasing it.
 */
export function createKeptPages({ budget, release }) {
  const pages = new Map();
  let current = null;

  function drop(page) {
    pages.delete(page);
    release(page);
  }

  return {
    keep(doc, page, bytes) {
      if (current !== doc) {
        for (const old of [...pages.keys()]) drop(old);
        current = doc;
      }
      pages.delete(page);
      pages.set(page, bytes);
      let total = 0;
      for (const size of pages.values()) total += size;
      for (const [old, size] of [...pages]) {
        if (total <= budget) break;
        total -= size;
        drop(old);
      }
    },
    forget(page) {
      pages.delete(page);
    },
    /** The kept pages, least recent first. */
    pages: () => [...pages.keys()],
  };
}
