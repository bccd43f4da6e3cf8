// How many companion parses (pdf-loader.js `openCompanion`) read a book's
// text beside its own worker, pure. Figures measured with bench/text.mjs on
// 15 processors and on 2 (taskset): a 1,000-page book counted in 1.6 s alone,
// 1.2 s with one companion, 0.98 s with two, the same with three or six (the
// interface's own thread is then the bound) for 110 MiB more at the peak
// each; 200 pages 15 % sooner with two, 100 pages no sooner. On two
// processors a companion made the count 20 % slower.

/** Fewer pages left to read than this, and companions do not pay. */
export const HELPER_MIN_PAGES = 150;
/** Companions at most. */
const HELPERS_MAX = 2;
/** The file bytes all companions together may hold: each parses the file again. */
export const HELPER_BYTES_MAX = 256 * 1024 * 1024;

/**
 * Companions for reading `pages` pages of a `bytes`-byte file on `cores`
 * processors: one processor stays the interface's, one is the document's own worker.
 */
export function textHelperCount({ cores, pages, bytes }) {
  if (pages < HELPER_MIN_PAGES) return 0;
  const byCores = cores - 2;
  const byBytes = Math.floor(HELPER_BYTES_MAX / Math.max(1, bytes));
  return Math.max(0, Math.min(byCores, byBytes, HELPERS_MAX));
}
