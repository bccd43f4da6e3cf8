// Recent documents: the list in the store, the card grid of the start screen
// and the thumbnails made in the background for entries that have none.
import { pdfFileInfo } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { pdfSourceOf } from '../open/file-source.js';
import { displayPathOf } from '../base/path-text.js';
import { destroyPdfDocument, isPasswordProtected, openPdfDocument } from '../open/pdf.js';
import { documentKey, reader } from '../base/reader.js';
import { store } from '../store/store.js';
import {
  createThumbQueue, RECENT_GRID_LIMIT, tooLargeForBackground, withoutRecent, withRecentAtFront,
} from './recent-list.js';
import { captureThumbFromDoc } from './thumbs.js';

// Opens a card's document; the opening road sits above this module and is
// handed in at start-up.
let openRecent = () => {};

/** Sets what a click on a card does with the card's path. */
export function setRecentOpener(open) {
  openRecent = open;
}

const recentList = () => (Array.isArray(store.data.recents) ? store.data.recents : []);
const entryOf = (path) => recentList().find((entry) => entry?.path === path);

/** Puts a document at the front of the list and writes the store at once. */
export function addRecent(path, name, size, thumb) {
  if (!path) return;
  store.data.recents = withRecentAtFront(recentList(), { path, name, size, thumb }, Date.now());
  store.save();
  store.flush();
  renderRecents();
}

/** Drops a document from the list; its reading progress stays. */
export function removeRecent(path) {
  store.data.recents = withoutRecent(recentList(), path);
  store.save();
  renderRecents();
}

/** Records a document just opened from `path`, with a fresh thumbnail of its page 1. */
export async function finishOpenRecent(path, name, size) {
  try {
    // Another document may have become current since: its picture must not go on this entry.
    const doc = reader.docId === documentKey(name, size) ? reader.pdfDoc : null;
    // A picture of a protected document's page 1, stored in the clear, would undo its password.
    if (doc && isPasswordProtected(doc)) {
      addRecent(path, name, size, false);
      return;
    }
    const thumb = doc ? await captureThumbFromDoc(doc) : null;
    addRecent(path, name, size, thumb);
  } catch (error) {
    console.warn('finishOpenRecent', error);
    addRecent(path, name, size);
  }
}

async function thumbFromFile(path, info) {
  // Only what page 1 needs is read; a failed read fails the thumbnail alone.
  const doc = await openPdfDocument(await pdfSourceOf(path, info, () => {}));
  try {
    return await captureThumbFromDoc(doc);
  } finally {
    destroyPdfDocument(doc);
  }
}

/** Makes the missing thumbnail of `entry` from its file, in a document of its own. */
export async function loadRecentThumb(entry) {
  if (entry.thumb) return;
  try {
    const info = await pdfFileInfo(entry.path);
    const { size } = info;
    if (tooLargeForBackground(size)) return;
    const thumb = await thumbFromFile(entry.path, info);
    if (!thumb) return;
    // The entry may have been replaced or removed while the file was read.
    const current = entryOf(entry.path);
    if (!current) return;
    current.thumb = thumb;
    current.size = size;
    store.save();
    showCardThumb(current);
  } catch (error) {
    // A protected document has no thumbnail: its password is not kept to open it again.
    if (error?.name === 'PasswordException') return;
    console.warn('recent thumb load failed', entry.path, error);
  }
}

// Held until the launch document is on screen: a background thumbnail would
// take the spare PDF.js worker that document is waiting for.
const thumbQueue = createThumbQueue(loadRecentThumb, { held: true });
export const queueRecentThumb = thumbQueue.queue;
export const drainThumbQueue = thumbQueue.drain;
/** Lets the background thumbnails begin. */
export const startBackgroundThumbs = thumbQueue.release;

function thumbImage(src) {
  const image = document.createElement('img');
  image.className = 'recent-thumb';
  image.alt = '';
  image.loading = 'lazy';
  image.decoding = 'async';
  image.src = src;
  return image;
}

// A thumbnail made in the background goes into its card alone: rebuilding the
// grid under the pointer would swallow a click in progress.
function showCardThumb(entry) {
  const card = [...el('recentList').children].find((c) => c.dataset.path === entry.path);
  card?.querySelector('.recent-thumb-placeholder')?.replaceWith(thumbImage(entry.thumb));
}

function thumbPicture(entry) {
  if (entry.thumb) return thumbImage(entry.thumb);
  const placeholder = document.createElement('div');
  placeholder.className = 'recent-thumb recent-thumb-placeholder';
  placeholder.textContent = 'PDF';
  queueRecentThumb(entry);
  return placeholder;
}

function recentCard(entry) {
  const card = document.createElement('button');
  card.type = 'button';
  card.className = 'recent-card';
  card.title = displayPathOf(entry.path);
  card.dataset.path = entry.path;
  const name = document.createElement('div');
  name.className = 'recent-name';
  name.dir = 'auto'; // a file name keeps its own direction in either interface direction
  name.textContent = String(entry.name ?? '');
  card.append(thumbPicture(entry), name);
  card.addEventListener('click', () => openRecent(entry.path));
  return card;
}

/** Rebuilds the card grid from the list: the first RECENT_GRID_LIMIT entries. */
export function renderRecents() {
  const list = recentList();
  el('recentBox').classList.toggle('closed', list.length === 0);
  const grid = el('recentList');
  grid.replaceChildren();
  grid.classList.add('recent-grid');
  for (const entry of list.slice(0, RECENT_GRID_LIMIT)) {
    if (entry && typeof entry.path === 'string') grid.append(recentCard(entry));
  }
}
