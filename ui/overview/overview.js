// The page overview: a calm grid of the book's pages as small pictures over
// the reading view (O, or the bar's button). The view beneath is left as it
// is: Escape closes the grid onto exactly the place and zoom it covered, and
// a page chosen (Enter, a click) is shown as a jump the reader can go back
// from. Only the rows near the visible ones are built; their pictures are
// drawn a few at a time, kept while few enough, and let go when far away.
import { el } from '../base/dom.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { docState } from '../store/store.js';
import { documentMarks } from '../marks/mark-store.js';
import { useDocument } from '../document/doc-lifetime.js';
import { labelOf, rangeText } from '../document/page-labels.js';
import { shownPageSize } from '../surface/draw.js';
import { cropFor } from '../surface/crop.js';
import { nightPages } from '../surface/night-page.js';
import { releaseImages } from '../surface/page-images.js';
import { drawThumb } from '../surface/page-thumb.js';
import { screenOrder } from '../surface/reading-direction.js';
import { focusReader } from '../surface/show.js';
import { spreadActive, spreadStart } from '../surface/spread.js';
import { jumpToPage } from '../text/history.js';
import {
  gridOf,
  itemCount,
  itemOf,
  itemPages,
  itemPlace,
  loneSide,
  moveFrom,
  rowsNear,
  scrollToShow,
} from './overview-layout.js';
import { createThumbStore } from './thumb-store.js';

// A page's picture is this many layout pixels wide at most, and as high as
// the current page's shape asks, within PICTURE_MAX_HEIGHT.
const PICTURE_WIDTH = 120;
const PICTURE_MAX_HEIGHT = 190;
const LABEL_HEIGHT = 24;
const GAP = 28;
const PADDING = 28;
// Rows built beyond the visible ones, on each side; their pictures are drawn after the visible rows'.
const SPARE_ROWS = 2;
// Pictures kept: those of the rows built and as many again, about seven
// screens in a window of usual size. Each costs the web process about a
// third of a MiB (bench/overview.mjs).
const KEPT_PICTURES = 150;
// A page whose small picture takes longer is shown blank in the grid.
const PICTURE_TIMEOUT_MS = 10000;
// While the pointer or the wheel scrolls the grid, no picture starts drawing
// until the scroll has rested this long: drawing on the way cost frames.
const SCROLL_REST_MS = 120;
// Pages this close to the reader's keep what the reader decoded for them.
const READER_NEIGHBOURHOOD = 3;

let open = false;
let grid = null;
let look = null;
let selected = 0;
// Where the reader was when the overview opened: Escape leaves it there.
let left = null;
// Pages that carry a small sign: they hold highlights.
let signed = new Set();
const cells = new Map();
let renderPending = false;
let restTimer = null;
// The scroll the overview set itself (opening, a key's move): no scroll by the user.
let placedAt = null;

const dpr = () => globalThis.devicePixelRatio || 1;

const store = createThumbStore({
  draw: (page) => drawPicture(page, look),
  release: (canvas) => {
    canvas.remove();
    canvas.width = 0;
    canvas.height = 0;
  },
  onReady: (page, canvas) => placePicture(page, canvas),
  limit: KEPT_PICTURES,
});

export const overviewOpen = () => open;

// Pages holding one of the reader's highlights (found in this version of the file).
const markedPages = () => new Set(documentMarks().flatMap((mark) => (mark.lost ? [] : [mark.page])));

async function drawPicture(n, { boxWidth, boxHeight, night }) {
  return useDocument(reader.pdfDoc, async (doc) => {
    const page = await doc.getPage(n);
    const size = shownPageSize(page, n);
    const fit = Math.min(boxWidth / size.width, boxHeight / size.height);
    const canvas = await drawThumb(page, {
      scale: fit * dpr(),
      box: cropFor(reader.crop, n),
      night,
      timeoutMs: PICTURE_TIMEOUT_MS,
    });
    // What a small drawing parsed and decoded goes, unless the reader shows the page soon.
    if (Math.abs(n - reader.currentPage) > READER_NEIGHBOURHOOD) releaseImages(page);
    canvas.className = 'ov-picture';
    canvas.style.width = `${canvas.width / dpr()}px`;
    canvas.style.height = `${canvas.height / dpr()}px`;
    return canvas;
  });
}

// What the pictures depend on: when it changes, the kept ones no longer fit.
function lookKey(value) {
  return JSON.stringify([value.docId, value.boxWidth, value.boxHeight, value.night, value.crop, value.dpr]);
}

async function measureLook() {
  const page = await useDocument(reader.pdfDoc, (doc) => doc.getPage(reader.currentPage));
  const size = shownPageSize(page, reader.currentPage);
  const boxHeight = Math.min(PICTURE_MAX_HEIGHT, Math.round((PICTURE_WIDTH * size.height) / size.width));
  const boxWidth = Math.min(PICTURE_WIDTH, Math.round((boxHeight * size.width) / size.height));
  const value = {
    docId: reader.docId,
    boxWidth,
    boxHeight,
    night: nightPages(),
    crop: reader.crop,
    dpr: dpr(),
    spread: spreadActive(),
    rtl: reader.rtl,
  };
  value.key = lookKey(value);
  return value;
}

const scroller = () => el('overviewScroller');

function layOut() {
  const pages = look.spread ? 2 : 1;
  grid = gridOf({
    count: itemCount(pageCount(), look.spread),
    width: scroller().clientWidth,
    slotWidth: pages * look.boxWidth,
    pictureHeight: look.boxHeight,
    labelHeight: LABEL_HEIGHT,
    gap: GAP,
    padding: PADDING,
  });
  el('overviewGrid').style.height = `${grid.height}px`;
}

const bookmarkedPages = () => new Set(docState()?.bookmarks ?? []);

/** "Page 14", or with a printed number other than the position "Page xii (14)". */
function pageName(page) {
  const label = labelOf(reader.pageLabels, page);
  return label === String(page) ? t('pageLabel', { n: page }) : t('pageLabelPrinted', { label, n: page });
}

function pageSlot(page, bookmarks) {
  const slot = document.createElement('div');
  slot.className = 'ov-page';
  slot.dataset.page = String(page);
  slot.style.width = `${look.boxWidth}px`;
  slot.style.height = `${look.boxHeight}px`;
  const picture = store.get(page);
  if (picture) {
    slot.append(picture);
    slot.classList.add('drawn');
  }
  if (bookmarks.has(page)) {
    const ribbon = document.createElement('span');
    ribbon.className = 'ov-ribbon';
    slot.append(ribbon);
  }
  if (signed.has(page)) {
    const sign = document.createElement('span');
    sign.className = 'ov-sign';
    slot.append(sign);
  }
  return slot;
}

function buildCell(i, bookmarks) {
  const pages = itemPages(i, pageCount(), look.spread);
  const cell = document.createElement('div');
  cell.className = 'ov-cell';
  cell.id = `ovItem${i}`;
  cell.setAttribute('role', 'option');
  cell.dataset.item = String(i);
  const { x, y } = itemPlace(grid, i, look.rtl);
  cell.style.transform = `translate(${x}px, ${y}px)`;
  cell.style.width = `${grid.slotWidth}px`;
  const pictures = document.createElement('div');
  pictures.className = 'ov-pictures';
  if (look.spread && pages.length === 1) pictures.classList.add(`lone-${loneSide(pages[0], look.rtl)}`);
  pictures.append(...screenOrder(pages, look.rtl).map((page) => pageSlot(page, bookmarks)));
  const label = document.createElement('div');
  label.className = 'ov-label';
  label.dir = 'auto';
  label.textContent = rangeText(pages, (n) => labelOf(reader.pageLabels, n));
  cell.setAttribute('aria-label', pages.map(pageName).join(', '));
  cell.append(pictures, label);
  markCell(cell, i);
  return cell;
}

function markCell(cell, i) {
  const current = i === itemOf(reader.currentPage, look.spread);
  cell.classList.toggle('current', current);
  if (current) cell.setAttribute('aria-current', 'page');
  else cell.removeAttribute('aria-current');
  cell.classList.toggle('selected', i === selected);
  cell.setAttribute('aria-selected', String(i === selected));
}

/** Builds the rows near the visible ones, drops the others, and asks for their pictures. */
function renderRows() {
  if (!open || !grid) return;
  const view = scroller();
  const near = rowsNear(grid, view.scrollTop, view.clientHeight, SPARE_ROWS);
  const seen = rowsNear(grid, view.scrollTop, view.clientHeight, 0);
  const first = near.first * grid.columns;
  const last = Math.min(grid.count - 1, (near.last + 1) * grid.columns - 1);
  for (const [i, cell] of cells) {
    if (i < first || i > last) {
      cell.remove();
      cells.delete(i);
    }
  }
  const bookmarks = bookmarkedPages();
  const added = [];
  for (let i = first; i <= last; i++) {
    if (!cells.has(i)) {
      const cell = buildCell(i, bookmarks);
      cells.set(i, cell);
      added.push(cell);
    }
  }
  el('overviewGrid').append(...added);
  // The visible rows' pictures first, then the spare rows' nearest first.
  const order = [];
  const rowPages = (row) => {
    for (let i = row * grid.columns; i < Math.min(grid.count, (row + 1) * grid.columns); i++) {
      order.push(...itemPages(i, pageCount(), look.spread));
    }
  };
  for (let row = seen.first; row <= seen.last; row++) rowPages(row);
  for (let d = 1; d <= SPARE_ROWS; d++) {
    if (seen.last + d <= near.last) rowPages(seen.last + d);
    if (seen.first - d >= near.first) rowPages(seen.first - d);
  }
  store.want(order);
}

function place(scrollTop) {
  const view = scroller();
  view.scrollTop = scrollTop;
  placedAt = view.scrollTop;
}

function onScroll() {
  if (scroller().scrollTop !== placedAt) {
    placedAt = null;
    store.hold(true);
    clearTimeout(restTimer);
    restTimer = setTimeout(() => store.hold(false), SCROLL_REST_MS);
  }
  renderSoon();
}

function renderSoon() {
  if (renderPending) return;
  renderPending = true;
  requestAnimationFrame(() => {
    renderPending = false;
    renderRows();
  });
}

function placePicture(page, canvas) {
  if (!open) return;
  const slot = el('overviewGrid').querySelector(`.ov-page[data-page="${page}"]`);
  if (!slot) return;
  slot.prepend(canvas);
  slot.classList.add('drawn');
}

function rebuildCells() {
  signed = markedPages();
  for (const cell of cells.values()) cell.remove();
  cells.clear();
  renderRows();
}

function select(i) {
  const previous = cells.get(selected);
  selected = i;
  if (previous) markCell(previous, Number(previous.dataset.item));
  const view = scroller();
  place(scrollToShow(grid, i, view.scrollTop, view.clientHeight));
  renderRows();
  const cell = cells.get(i);
  if (cell) markCell(cell, i);
  view.setAttribute('aria-activedescendant', `ovItem${i}`);
}

// Takes the view's present look: a new crop, direction, spread or night draws the pictures anew.
async function refresh({ centre }) {
  const next = await measureLook();
  if (!open) return;
  if (look?.key !== next.key) store.clear();
  look = next;
  layOut();
  selected = centre ? itemOf(reader.currentPage, look.spread) : Math.min(selected, grid.count - 1);
  const view = scroller();
  if (centre) {
    const { y } = itemPlace(grid, selected, look.rtl);
    place(Math.max(0, y - (view.clientHeight - grid.rowHeight) / 2));
  }
  rebuildCells();
  select(selected);
}

/** O or the bar's button: opens the overview over the reading view, the current page framed. */
async function openOverview() {
  if (open || !hasDocument()) return;
  const stage = el('stage');
  left = { page: reader.currentPage, zoom: reader.userZoom, top: stage.scrollTop, left: stage.scrollLeft };
  open = true;
  el('overview').classList.remove('closed');
  el('btnOverview').setAttribute('aria-pressed', 'true');
  scroller().focus({ preventScroll: true });
  try {
    await refresh({ centre: true });
  } catch (error) {
    hideOverview();
    throw error;
  }
}

function hideOverview() {
  open = false;
  clearTimeout(restTimer);
  store.hold(false);
  el('overview').classList.add('closed');
  el('btnOverview').setAttribute('aria-pressed', 'false');
  const shown = [...cells.keys()].flatMap((i) => itemPages(i, pageCount(), look.spread));
  for (const cell of cells.values()) cell.remove();
  cells.clear();
  // While the reader reads, only the pictures of the rows last built stay,
  // for the next opening; none is drawn meanwhile.
  store.want([]);
  store.keepLast(shown.length);
}

/** Escape (or O again): the overview goes and the reader is where it was left. */
export function closeOverview() {
  if (!open) return;
  hideOverview();
  const stage = el('stage');
  if (left && reader.currentPage === left.page && reader.userZoom === left.zoom) {
    stage.scrollTop = left.top;
    stage.scrollLeft = left.left;
  }
  focusReader();
}

export const toggleOverview = () => (open ? closeOverview() : openOverview());

/** Shows page n (a click, Enter) as a jump; the view it covered stays when n is in it. */
async function choose(page) {
  const sameView = spreadStart(page) === reader.currentPage;
  closeOverview();
  if (!sameView) await jumpToPage(page);
}

const STEPS = {
  overviewLeft: 'left',
  overviewRight: 'right',
  overviewUp: 'up',
  overviewDown: 'down',
  overviewPageUp: 'pageUp',
  overviewPageDown: 'pageDown',
  overviewHome: 'home',
  overviewEnd: 'end',
};

/** A key action of the overview (app/key-map.js's names). */
export function overviewKey(action) {
  if (!open || !grid) return undefined;
  if (action === 'overviewClose') return closeOverview();
  if (action === 'overviewChoose') return choose(itemPages(selected, pageCount(), look.spread)[0]);
  const rowsPerPage = Math.max(1, Math.floor(scroller().clientHeight / grid.rowHeight));
  return select(moveFrom(selected, STEPS[action], { ...grid, rtl: look.rtl, rowsPerPage }));
}

function onGridClick(event) {
  const cell = event.target.closest('.ov-cell');
  if (!cell) return;
  const slot = event.target.closest('.ov-page');
  const item = Number(cell.dataset.item);
  const page = slot ? Number(slot.dataset.page) : itemPages(item, pageCount(), look.spread)[0];
  choose(page).catch((error) => console.error('overview choice failed', error));
}

/** The view beneath changed (a new spread setting, crop, direction, night): the grid follows. */
export function followView() {
  if (open) refresh({ centre: false }).catch((error) => console.error('overview refresh failed', error));
}

/** Bookmarks (another instance stored them) or the language changed: the cells are built anew. */
export function refreshOverviewCells() {
  if (open) rebuildCells();
}

/** The document went: the overview closes and its pictures go. */
export function forgetDocument() {
  if (open) hideOverview();
  store.clear();
  look = null;
}

export function bindOverview() {
  el('btnOverviewClose').addEventListener('click', closeOverview);
  const view = scroller();
  view.addEventListener('scroll', onScroll, { passive: true });
  // The wheel scrolls the grid; it never zooms or turns the page beneath.
  view.addEventListener('wheel', (event) => event.stopPropagation(), { passive: true });
  el('overviewGrid').addEventListener('click', onGridClick);
  new ResizeObserver(() => {
    if (open && look) followView();
  }).observe(view);
}
