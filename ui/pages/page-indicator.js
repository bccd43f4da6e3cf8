// The page indicator: the pages in view and the page count, shown for a moment
// after every change of view.
import { el } from '../base/dom.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { viewPages } from '../spread/spread.js';

export const INDICATOR_HIDE_MS = 2500;

let indicatorTimer = null;

/** "5 / 120" for one page, "2-3 / 120" for a pair. */
export function indicatorText(pages, count) {
  const label = pages.length > 1 ? `${pages[0]}-${pages[pages.length - 1]}` : `${pages[0]}`;
  return `${label} / ${count}`;
}

/** Flashes the pages in view and the page count. */
export function showIndicator() {
  if (!hasDocument()) return;
  const indicator = el('pageIndicator');
  indicator.textContent = indicatorText(viewPages(reader.currentPage), pageCount());
  indicator.classList.remove('fade-out');
  clearTimeout(indicatorTimer);
  indicatorTimer = setTimeout(() => indicator.classList.add('fade-out'), INDICATOR_HIDE_MS);
}
