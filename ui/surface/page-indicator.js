// The page indicator: the pages in view and the page count, shown for a moment
// after every change of view.
import { el } from '../base/dom.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { viewPages } from './spread.js';
import { labelOf, labelsDiffer, rangeText } from '../document/page-labels.js';
import { isolate, needsIsolation } from '../language/bidi.js';

const INDICATOR_HIDE_MS = 2500;

let indicatorTimer = null;

/**
 * "5 / 120" for one page, "2-3 / 120" for a pair; where the pages carry
 * printed labels other than their positions, the labels first:
 * "xii · 14 / 320", "ii-iii · 2-3 / 20". A label is isolated where the
 * line's `direction` could reorder it with the numbers around it.
 */
export function indicatorText(pages, count, labels = null, direction = 'ltr') {
  const positions = `${rangeText(pages)} / ${count}`;
  if (!labelsDiffer(labels, pages)) return positions;
  const shown = (n) => {
    const label = labelOf(labels, n);
    return needsIsolation(label, direction) ? isolate(label) : label;
  };
  return `${rangeText(pages, shown)} · ${positions}`;
}

/** Flashes the pages in view and the page count. */
export function showIndicator() {
  if (!hasDocument()) return;
  const indicator = el('pageIndicator');
  const direction = getComputedStyle(indicator).direction;
  indicator.textContent = indicatorText(viewPages(reader.currentPage), pageCount(), reader.pageLabels, direction);
  indicator.classList.remove('fade-out');
  clearTimeout(indicatorTimer);
  indicatorTimer = setTimeout(() => indicator.classList.add('fade-out'), INDICATOR_HIDE_MS);
}
