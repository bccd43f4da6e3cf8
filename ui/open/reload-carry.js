// What a document read again from its changed file takes over from the
// version that was on screen. Pure.
//
// The document key is the file's name and size, so a rewritten file usually
// has a new key. The reader follows the file as one document: the new version
// opens at the page on screen (the last page if it has fewer), with the zoom
// on screen, and takes the bookmarks of the version before, those beyond its
// last page left out. The old key's entry is dropped (store.js carryProgress):
// a writer that saves every few seconds would otherwise leave one entry per
// version behind, without end.

/** The reader's position for the new version: the page on screen within its `pageCount`, and the zoom. */
export const reloadPosition = ({ page, zoom }, pageCount) => ({
  page: Math.max(1, Math.min(page, pageCount)),
  zoom,
});

/** The new version's progress entry: `next` (its own, or none) with the bookmarks of `previous`. */
export function carriedEntry(previous, next, pageCount) {
  const entry = next && typeof next === 'object' ? { ...next } : {};
  const bookmarks = Array.isArray(previous?.bookmarks) ? previous.bookmarks : null;
  if (bookmarks) entry.bookmarks = bookmarks.filter((page) => Number.isInteger(page) && page >= 1 && page <= pageCount);
  return entry;
}
