// Jumps that the reader can go back from (Alt+Left) and forward to again
// (Alt+Right): links, the outline, find. Each document has its own places.
import { pageCount, reader } from '../base/reader.js';
import { showPage } from '../pages/render.js';
import { createPlaceHistory } from './place-history.js';

const histories = new Map();

function historyOf(key) {
  if (!histories.has(key)) histories.set(key, createPlaceHistory());
  return histories.get(key);
}

/** Shows page n as a jump: the place left is remembered. */
export async function jumpToPage(n) {
  if (!reader.pdfDoc || n < 1 || n > pageCount()) return false;
  historyOf(reader.docId).jumped(reader.currentPage, n);
  return showPage(n);
}

async function travel(direction) {
  if (!reader.pdfDoc) return;
  const history = historyOf(reader.docId);
  const page = direction < 0 ? history.back(reader.currentPage) : history.forward(reader.currentPage);
  if (page !== null && page <= pageCount()) await showPage(page);
}

export const goBack = () => travel(-1);
export const goForward = () => travel(1);
