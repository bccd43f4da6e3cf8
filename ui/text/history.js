// Jumps that the reader can go back from (Alt+Left) and forward to again
// (Alt+Right): links, the outline, find. Each document has its own places;
// a place keeps the stage's scroll, so that a page larger than the window
// comes back as the reader left it.
import { el } from '../base/dom.js';
import { pageCount, reader } from '../base/reader.js';
import { showPage } from '../surface/show.js';
import { createPlaceHistory } from './place-history.js';
import { wantPlace } from './wanted-place.js';

const histories = new Map();

function historyOf(key) {
  if (!histories.has(key)) histories.set(key, createPlaceHistory());
  return histories.get(key);
}

function placeNow() {
  const stage = el('stage');
  return { page: reader.currentPage, top: stage.scrollTop, left: stage.scrollLeft };
}

/** Shows page n as a jump: the place left is remembered. */
export async function jumpToPage(n) {
  if (!reader.pdfDoc || n < 1 || n > pageCount()) return false;
  historyOf(reader.docId).jumped(placeNow(), n);
  return showPage(n);
}

// The scroll is set before the shown page's first frame is drawn.
async function showPlace(place) {
  wantPlace(place.page, null);
  if (place.page !== reader.currentPage && !(await showPage(place.page))) return;
  const stage = el('stage');
  stage.scrollTop = place.top;
  stage.scrollLeft = place.left;
}

async function travel(direction) {
  if (!reader.pdfDoc) return;
  const history = historyOf(reader.docId);
  const place = direction < 0 ? history.back(placeNow()) : history.forward(placeNow());
  if (place !== null && place.page <= pageCount()) await showPlace(place);
}

export const goBack = () => travel(-1);
export const goForward = () => travel(1);
