// The host keeps a picture of the view when the window closes and shows it at
// the next launch with the same document until the live view is drawn. This
// module tells it both: whether the view on screen may be pictured (at rest,
// nothing passing over it, everything that shapes it written to the store, a
// document read from its file without a password), and when the first live
// view is on screen.
import { viewAtRest, viewLive } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { on } from '../base/events.js';
import { hasDocument, reader } from '../base/reader.js';
import { fileOf } from '../document/doc-files.js';
import { isPasswordProtected } from '../document/pdf-loader.js';
import { store } from '../store/store.js';

// Everything in the viewport beside the page itself, and the class each has while it is away.
const AWAY_CLASS = {
  startScreen: 'closed',
  pageIndicator: 'fade-out',
  readProgress: 'closed',
  overview: 'closed',
  speechBar: 'closed',
  shortcutHints: 'closed',
  hintOverlay: 'closed',
  outlinePanel: 'closed',
  bookmarkPanel: 'closed',
  marksPanel: 'closed',
  jumpBox: 'closed',
  findBox: 'closed',
  langRequestBox: 'closed',
  passwordBox: 'closed',
  markBar: 'closed',
  markBox: 'closed',
  toast: 'fade-out',
  dropMask: 'closed',
};

const chromeAway = () =>
  Object.entries(AWAY_CLASS).every(([id, away]) => el(id).classList.contains(away)) &&
  !el('topbar').classList.contains('show') &&
  !el('topbar').classList.contains('hidden-doc');

const nothingMoves = () => document.getAnimations().every((animation) => animation.playState !== 'running');

const nothingSelected = () => {
  const selection = document.getSelection();
  return !selection || selection.isCollapsed;
};

let settled = false;

/** The file of the view on screen when it may be pictured, else null. */
function fileAtRest() {
  const doc = reader.pdfDoc;
  if (!settled || !hasDocument() || isPasswordProtected(doc)) return null;
  const file = fileOf(doc);
  if (!file) return null;
  const quiet = chromeAway() && nothingMoves() && nothingSelected() && !document.querySelector('.peek');
  return quiet ? { path: file.path, version: file.info.version } : null;
}

// The host starts with "not at rest": nothing is said until that changes.
let told = '';

function tell(file) {
  const word = file ? `${file.path}\n${file.version}` : '';
  if (word === told) return;
  told = word;
  viewAtRest(Boolean(file), file?.path, file?.version).catch((error) => console.warn('view_at_rest', error));
}

let checkQueued = false;

function check() {
  checkQueued = false;
  const file = fileAtRest();
  // What the view shows must be in the file before the view counts as at rest.
  if (file && !store.isWritten()) {
    tell(null);
    store.written().then((written) => written && queueCheck());
    return;
  }
  tell(file);
}

function queueCheck() {
  if (checkQueued) return;
  checkQueued = true;
  setTimeout(check);
}

// When (ms since 1970) the host was told that the live view is drawn, or null.
let liveToldAt = null;

export const viewLiveToldAt = () => liveToldAt;

/** The live view is on screen (or there will be none of the launch document): the picture may go. */
export function tellViewLive() {
  if (liveToldAt !== null) return;
  liveToldAt = Date.now();
  viewLive().catch((error) => console.warn('view_live', error));
}

/** Follows the view and what passes over it, and tells the host when its first view is drawn. */
export function bindViewPicture() {
  on('view-leaving', () => {
    settled = false;
    tell(null);
  });
  on('document-closed', () => {
    settled = false;
    tell(null);
  });
  on('view-settled', () => {
    settled = true;
    queueCheck();
    // Two frames on, the settled page's pixels have reached the window.
    requestAnimationFrame(() => requestAnimationFrame(tellViewLive));
  });
  const watched = [document.documentElement, el('topbar'), ...Object.keys(AWAY_CLASS).map((id) => el(id))];
  const observer = new MutationObserver(queueCheck);
  for (const element of watched) observer.observe(element, { attributes: true, attributeFilter: ['class'] });
  observer.observe(el('stage'), { childList: true });
  for (const name of ['transitionend', 'transitioncancel', 'animationend', 'selectionchange']) {
    document.addEventListener(name, queueCheck, true);
  }
}
