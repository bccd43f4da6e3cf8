// The steps of the first document's way to the screen, each a performance
// mark the first time it happens (bench/open-timeline.mjs reads them from the
// page): one mark a step, so that a long session keeps no growing list.
const marked = new Set();

/** Marks step `name` now, unless it was marked before. */
export function markFirst(name) {
  if (marked.has(name)) return;
  marked.add(name);
  performance.mark(name);
}
