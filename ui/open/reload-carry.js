// What a document read again from its changed file takes over from the
// version that was on screen. Pure.
//
// The document key is the file's name and size, so a rewritten file usually
// has a new key. The reader follows the file as one document: the new version
// opens at the page on screen (the last page if it has fewer), with the zoom
// on screen, and takes the bookmarks of the version before, those beyond its
// last page left out, and all its highlights (found again in the new version
// once it is current, marks/mark-anchoring.js) with what was set aside of
// them. The old key's entry is dropped (store.js carryProgress):
// a writer that saves every few seconds would otherwise leave one entry per
// version behind, without end.

/** The reader's position for the new version: the page on screen within its `pageCount`, and the zoom. */
export const reloadPosition = ({ page, zoom }, pageCount) => ({
  page: Math.max(1, Math.min(page, pageCount)),
  zoom,
});

// Highlight lists that go over as they are, the new version's own first.
const CARRIED_LISTS = ['highlights', 'highlightsAside'];

/** The new version's progress entry: `next` (its own, or none) with the bookmarks and highlights of `previous`. */
export function carriedEntry(previous, next, pageCount) {
  const entry = next && typeof next === 'object' ? { ...next } : {};
  const bookmarks = Array.isArray(previous?.bookmarks) ? previous.bookmarks : null;
  if (bookmarks) entry.bookmarks = bookmarks.filter((page) => Number.isInteger(page) && page >= 1 && page <= pageCount);
  if (previous === next) return entry;
  for (const key of CARRIED_LISTS) {
    if (!Array.isArray(previous?.[key])) continue;
    const own = Array.isArray(entry[key]) ? entry[key] : [];
    entry[key] = [
      ...own,
      ...previous[key].filter((item) => !own.some((o) => JSON.stringify(o) === JSON.stringify(item))),
    ];
  }
  return entry;
}
