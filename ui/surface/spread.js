// Two-page spread view: the setting, whether it applies now, and the rules
// that map a page to its spread (the cover alone, then 2-3, 4-5, …).
import { store } from '../store/store.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';

/** The user's spread setting, global and remembered. */
export const spreadMode = () => store.data.settings?.spread === true;

/** Whether pages are shown in pairs now: the setting, upright, and no scanned spreads. */
export const spreadActive = () => spreadMode() && reader.rotation === 0 && !reader.pdfPreSpread;

/** The first page of the spread that holds page p (p itself when pairs are off). */
export function spreadStartOf(p, active) {
  if (!active) return p;
  if (p <= 1) return 1;
  return p % 2 === 0 ? p : p - 1;
}

/** The first page of the view that holds page n. */
export const spreadStart = (n) => spreadStartOf(n, spreadActive());

/** The pages of the view that starts at `first` in a document of `count` pages, left first. */
export function viewPagesOf(first, count, active) {
  const s = spreadStartOf(first, active);
  return active && s > 1 && s + 1 <= count ? [s, s + 1] : [s];
}

/** The pages of the view that starts at `first`, left page first. */
export const viewPages = (first) => viewPagesOf(first, pageCount(), spreadActive());

/** The pages on screen now, left first; none without a document. */
export const visiblePages = () => (hasDocument() ? viewPages(reader.currentPage) : []);

/**
 * The view one turn away from `current` in `direction` (+1 forward, −1 back),
 * or null beyond either end of the document.
 */
export function turnTargetOf(current, direction, count, active) {
  let target;
  if (!active) {
    target = current + direction;
  } else {
    const s = spreadStartOf(current, true);
    if (direction > 0) target = s === 1 ? 2 : s + 2;
    else target = s === 2 ? 1 : s - 2;
  }
  return target >= 1 && target <= count ? target : null;
}
