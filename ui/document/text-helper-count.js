// How many companion parses (pdf-loader.js `openCompanion`) read a book's
// text beside its own worker, pure. Figures measured with bench/text.mjs.

/** Fewer pages left to read than this, and a companion's start does not pay. */
export const HELPER_MIN_PAGES = 100;
/** Each companion reads a share of at least this many pages. */
const PAGES_EACH = 50;
/** Companions at most: beyond, the interface's own thread is the bound. */
const HELPERS_MAX = 3;
/** The file bytes all companions together may hold: each parses the file again. */
export const HELPER_BYTES_MAX = 256 * 1024 * 1024;

/**
 * Companions for reading `pages` pages of a `bytes`-byte file on `cores`
 * processors: one processor stays the interface's, one is the document's own worker.
 */
export function textHelperCount({ cores, pages, bytes }) {
  if (pages < HELPER_MIN_PAGES) return 0;
  const byCores = cores - 2;
  const byPages = Math.floor(pages / PAGES_EACH) - 1;
  const byBytes = Math.floor(HELPER_BYTES_MAX / Math.max(1, bytes));
  return Math.max(0, Math.min(byCores, byPages, byBytes, HELPERS_MAX));
}
