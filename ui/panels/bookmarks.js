// Bookmarks of the open document: B, the ribbons on the page and the bookmark panel.
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { finishStarting } from '../base/starting.js';
import { hasDocument, reader } from '../base/reader.js';
import { labelOf } from '../document/page-labels.js';
import { showPage } from '../surface/show.js';
import { addLayer, removeLayer } from '../surface/page-surface.js';
import { screenOrder } from '../surface/reading-direction.js';
import { visiblePages } from '../surface/spread.js';
import { docState, editDocState } from '../store/store.js';
import { ribbonPlaces, toggleInList } from './bookmark-list.js';

/** The open document's bookmarked pages: the stored list itself, created when missing. */
function getBookmarks() {
  const entry = docState();
  if (!entry) return [];
  if (!Array.isArray(entry.bookmarks)) entry.bookmarks = [];
  return entry.bookmarks;
}

const isBookmarked = (page) => hasDocument() && getBookmarks().includes(page);

/** Puts the ribbons of the bookmarked pages shown on the page host; none during zone zoom. */
export function updateRibbon() {
  removeLayer('ribbon');
  if (!hasDocument() || reader.partZoom) return;
  for (const right of ribbonPlaces(screenOrder(visiblePages(), reader.rtl), isBookmarked)) {
    const ribbon = document.createElement('div');
    ribbon.className = 'bookmark-ribbon';
    if (right) ribbon.style.right = right;
    addLayer('ribbon', ribbon);
  }
}

// Adds or removes the bookmark of `page` in the stored list; true when added.
function toggleStoredBookmark(page) {
  let added = false;
  editDocState((entry) => {
    if (!Array.isArray(entry.bookmarks)) entry.bookmarks = [];
    added = toggleInList(entry.bookmarks, page);
  });
  return added;
}

function bookmarksChanged() {
  updateRibbon();
  renderBookmarkPanel();
}

/** B: bookmarks the current page (in spread view its left page), or removes its bookmark. */
export function toggleBookmark() {
  if (!hasDocument()) return;
  const page = reader.currentPage;
  const added = toggleStoredBookmark(page);
  showToast(t(added ? 'bookmarkAdded' : 'bookmarkRemoved', { page: labelOf(reader.pageLabels, page) }));
  bookmarksChanged();
}

const closeBookmarkPanel = () => el('bookmarkPanel').classList.add('closed');

/** "Page 14", or with a printed number other than the position "Page xii (14)". */
function pageName(page) {
  const label = labelOf(reader.pageLabels, page);
  return label === String(page) ? t('pageLabel', { n: page }) : t('pageLabelPrinted', { label, n: page });
}

function bookmarkRow(page) {
  const row = document.createElement('div');
  row.className = 'bm-row';
  const go = document.createElement('button');
  go.type = 'button';
  go.className = 'outline-item';
  go.textContent = pageName(page);
  go.addEventListener('click', () => {
    closeBookmarkPanel();
    showPage(page).catch((error) => console.error('show failed', error));
  });
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'bm-del';
  remove.textContent = '\u2715';
  remove.title = t('removeBookmarkTitle');
  remove.addEventListener('click', () => {
    if (getBookmarks().includes(page)) toggleStoredBookmark(page);
    bookmarksChanged();
  });
  row.append(go, remove);
  return row;
}

/** Fills the bookmark panel with the open document's bookmarks. */
export function renderBookmarkPanel() {
  const list = el('bookmarkList');
  list.replaceChildren();
  if (!hasDocument()) return;
  const pages = getBookmarks();
  if (pages.length === 0) {
    const empty = document.createElement('div');
    empty.className = 'outline-empty';
    empty.textContent = t('noBookmarks');
    list.append(empty);
    return;
  }
  list.append(...pages.map(bookmarkRow));
}

/** The bookmark button: the panel is filled afresh, then opened or closed. */
export function toggleBookmarkPanel() {
  finishStarting();
  renderBookmarkPanel();
  el('bookmarkPanel').classList.toggle('closed');
}

export { closeBookmarkPanel };
