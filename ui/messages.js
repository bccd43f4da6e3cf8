// Toasts and the page indicator.
import { el } from './dom.js';
import { hasDocument, pageCount, reader } from './reader.js';
import { viewPages } from './spread.js';

export const DEFAULT_TOAST_MS = 2600;
export const INDICATOR_HIDE_MS = 2500;

let toastTimer = null;
let indicatorTimer = null;

/** Shows one line of text for `ms`; a new toast replaces the one showing. */
export function showToast(text, ms = DEFAULT_TOAST_MS) {
  const toast = el('toast');
  toast.textContent = text;
  toast.classList.remove('fade-out');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => toast.classList.add('fade-out'), ms);
}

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
