// Recent documents: the list in the store, the card grid of the start screen
// and the thumbnails made in the background for entries that have none.
import { pdfFileInfo } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { emit } from '../base/events.js';
import { pdfSourceOf } from '../document/file-source.js';
import { displayPathOf } from '../base/path-text.js';
import { destroyPdfDocument, isPasswordProtected, openPdfDocument } from '../document/pdf-loader.js';
import { documentKey, reader } from '../base/reader.js';
import { editRecent, setRecents, store } from '../store/store.js';
import {
  createThumbQueue,
  RECENT_GRID_LIMIT,
  tooLargeForBackground,
  withoutRecent,
  withRecentAtFront,
} from './recent-list.js';
import { captureThumbFromDoc } from './thumbs.js';

const recentList = () => (Array.isArray(store.data.recents) ? store.data.recents : []);

/** Puts a document at the front of the list and writes the store at once. */
function addRecent(path, name, size, thumb) {
  if (!path) return;
  setRecents(withRecentAtFront(recentList(), { path, name, size, thumb }, Date.now()));
  store.flush();
  renderRecents();
}

/** Drops a document from the list; its reading progress stays. */
export function removeRecent(path) {
  setRecents(withoutRecent(recentList(), path));
  renderRecents();
}

// A fresh thumbnail waits until the page has been on screen a moment: drawing
// page 1 once more must not hold back the frame that first shows the page.
const FRESH_THUMB_DELAY_MS = 1000;

/**
 * Records a document just opened from `path` at once (with the thumbnail it
 * had), and a fresh thumbnail of its page 1 a moment later.
 */
export function finishOpenRecent(path, name, size) {
  // Another document may have become current since: its picture must not go on this entry.
  const doc = reader.docId === documentKey(name, size) ? reader.pdfDoc : null;
  // A picture of a protected document's page 1, stored in the clear, would undo its password.
  const locked = doc !== null && isPasswordProtected(doc);
  addRecent(path, name, size, locked ? false : undefined);
  if (doc && !locked) setTimeout(() => refreshThumb(doc, path), FRESH_THUMB_DELAY_MS);
}

async function refreshThumb(doc, path) {
  const thumb = await captureThumbFromDoc(doc);
  const entry = thumb && putThumb(path, thumb);
  if (entry) showCardThumb(entry);
}

/** Puts a thumbnail made meanwhile on the entry of `path`, if it is still listed; returns the entry. */
function putThumb(path, thumb, size) {
  return editRecent(path, (entry) => {
    entry.thumb = thumb;
    if (size !== undefined) entry.size = size;
  });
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
async function loadRecentThumb(entry) {
  if (entry.thumb) return;
  try {
    const info = await pdfFileInfo(entry.path);
    const { size } = info;
    if (tooLargeForBackground(size)) return;
    const thumb = await thumbFromFile(entry.path, info);
    // The entry may have been replaced or removed while the file was read.
    const current = thumb && putThumb(entry.path, thumb, size);
    if (current) showCardThumb(current);
  } catch (error) {
    // A protected document has no thumbnail: its password is not kept to open it again.
    if (error?.name === 'PasswordException') return;
    console.warn('recent thumb load failed', entry.path, error);
  }
}

// Held until the launch document is on screen: a background thumbnail would
// take the spare PDF.js worker that document is waiting for.
const thumbQueue = createThumbQueue(loadRecentThumb, { held: true });
const queueRecentThumb = thumbQueue.queue;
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
  card?.querySelector('.recent-thumb')?.replaceWith(thumbImage(entry.thumb));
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
  card.addEventListener('click', () => emit('open-requested', { path: entry.path }));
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
