// The one road by which a PDF becomes the current document.
import { recognizeFrom } from '../document/recognition.js';
import { startReadThrough } from '../text/read-through.js';
import { openDialog, watchPdf } from '../base/bridge.js';
import { retireDocument, useDocument } from '../document/doc-lifetime.js';
import { el } from '../base/dom.js';
import { emit } from '../base/events.js';
import { chosenFileRefusal, LARGE_FILE_MIN, MAX_BYTES, megabytes } from '../document/file-read.js';
import { t } from '../language/i18n.js';
import { hideToast, showToast } from '../base/messages.js';
import { loadLater } from './later.js';
import { parse, PARSE_BOUND_MS, prepareOpen } from './open-prepare.js';
import { readBookFacts } from '../document/book-facts.js';
import { onImageLeftOut } from '../document/pdf-loader.js';
import { keepBarInPlace } from '../panels/bar-place.js';
import { detectPreSpread } from '../view/pre-spread.js';
import { documentKey, enterDocument, reader, restoreState, setBookFacts, snapshotState } from '../base/reader.js';
import { finishOpenRecent, removeRecent } from '../recents/recents.js';
import { labelOf } from '../document/page-labels.js';
import { restoredPosition } from '../surface/resume.js';
import { applyCropLabel, savedCrop } from '../view/crop-view.js';
import { carriedEntry, reloadPosition } from './reload-carry.js';
import { computeBaseScale } from '../surface/draw.js';
import { bumpGeneration } from '../surface/picture-cache.js';
import { showPage } from '../surface/show.js';
import { applyDirectionLabel } from '../view/direction-view.js';
import { readsRightToLeft } from '../surface/reading-direction.js';
import { applyPreSpreadVerdict, applySpreadLabel } from '../view/spread-view.js';
import { carryProgress, store } from '../store/store.js';
import { updateZoomLabel } from '../view/zoom.js';

const LARGE_FILE_NOTICE_MS = 6000;
// How long a followed file's failed read waits for the file to be read again
// (its change settles in 300 ms, then it is parsed and drawn).
const FOLLOWED_CHANGE_GRACE_MS = 1500;
const DOCUMENT_BUTTONS = [
  'btnOutline',
  'btnJump',
  'btnFind',
  'btnPrint',
  'btnZoomReset',
  'btnBookmarks',
  'btnDirection',
  'btnCrop',
];

// Documents become current one at a time, in the order their parsing finished,
// so the fit, the first show and the key always belong to the same document.
let commitChain = Promise.resolve();
// The newest parsed document's number: a document still waiting for its first
// page gives up showing it once a newer one is parsed.
let latestParsed = 0;

function toastTooLarge(size) {
  showToast(t('fileTooLarge', { mb: megabytes(size) }));
}

// PDF.js's words for an encryption it cannot undo (a security handler other
// than the standard one, an unknown algorithm): no password would help.
const UNSUPPORTED_ENCRYPTION =
  /unknown encryption method|unsupported encryption algorithm|unknown crypto method|invalid crypt filter/i;

// Names the file: several may arrive at once.
function reportOpenFailure(error, name) {
  // Declining to give the password leaves everything as it was, without a word.
  if (error?.name === 'PasswordCancelled') return;
  if (error?.name === 'ParseTooLong') {
    console.error('open given up', error);
    showToast(t('openTooSlow'));
    return;
  }
  if (error?.name === 'PasswordException' || UNSUPPORTED_ENCRYPTION.test(error?.message ?? '')) {
    showToast(t('encryptedPdf', { name }));
  } else {
    console.error('open failed', error);
    showToast(t('corruptPdf', { name }));
  }
}

function savedProgress(docId) {
  const entry = store.data.progress[docId];
  return entry && typeof entry === 'object' ? entry : null;
}

/**
 * The key under which the file at `path` was read last, when it has changed
 * since (its writer saved it while the reader was away): the recent list
 * knows it by its path with its old size, and nothing is kept yet under the
 * new key. Its progress, bookmarks and highlights carry over as on a reload.
 */
function earlierVersionKey(path, name, size) {
  const recent = store.data.recents.find((entry) => entry?.path === path);
  if (!recent || recent.name !== name || recent.size === size) return null;
  const earlier = documentKey(name, recent.size);
  return savedProgress(earlier) && !savedProgress(documentKey(name, size)) ? earlier : null;
}

function snapshotReader() {
  return { ...snapshotState(), title: el('docTitle').textContent };
}

function restoreReader({ title, ...state }) {
  restoreState(state);
  el('docTitle').textContent = title;
  updateZoomLabel();
  applyDirectionLabel();
  applyCropLabel();
}

function enterReading() {
  el('startScreen').classList.add('closed');
  keepBarInPlace(false);
  for (const id of DOCUMENT_BUTTONS) el(id).disabled = false;
  // The overview's button comes only with a document: the start screen's bar
  // has no room to spare in some languages for a button that would do nothing.
  el('btnOverview').hidden = false;
}

// A resize settling meanwhile can overtake the first render; the new document
// must still end up on screen.
const FIRST_SHOW_ATTEMPTS = 3;

async function fitAndShow(doc, parsed) {
  const wanted = () => reader.pdfDoc === doc && parsed === latestParsed;
  for (let attempt = 0; attempt < FIRST_SHOW_ATTEMPTS && wanted(); attempt++) {
    await computeBaseScale();
    if (await showPage(reader.currentPage)) return;
  }
}

// A document read again from its changed file carries the bookmarks of the
// version on screen to its own key, and the superseded version's entry goes
// (reload-carry.js).
function carryEntry(fromKey, toKey, pageCount) {
  if (fromKey === toKey) return;
  carryProgress(fromKey, toKey, (from, to) => carriedEntry(from, to, pageCount));
}

/**
 * Makes `doc` current. `reloaded` ({ page, zoom } on screen) when the file of
 * the document on screen was read again: its position carries over instead
 * of the saved one. `earlierKey` when the file changed while it was not open:
 * what was kept under that key is carried to the new one.
 */
async function makeCurrent(doc, name, size, parsed, reportFailure, reloaded, earlierKey) {
  const previous = snapshotReader();
  bumpGeneration();
  const docId = documentKey(name, size);
  el('docTitle').textContent = name;
  if (reloaded) carryEntry(previous.docId, docId, doc.numPages);
  else if (earlierKey) carryEntry(earlierKey, docId, doc.numPages);
  const saved = reloaded ? null : savedProgress(docId);
  const { page, zoom } = reloaded ? reloadPosition(reloaded, doc.numPages) : restoredPosition(saved, doc.numPages);
  enterDocument(doc, docId, { page, zoom });
  updateZoomLabel();
  try {
    const { labels, rightToLeft } = await readBookFacts(doc);
    setBookFacts({ pageLabels: labels, rtl: readsRightToLeft(saved, rightToLeft), crop: savedCrop(saved) });
    applyDirectionLabel();
    applyCropLabel();
    await fitAndShow(doc, parsed);
    enterReading();
  } catch (error) {
    // The library took the file but could not show it: back to what was read before.
    restoreReader(previous);
    bumpGeneration();
    retireDocument(doc);
    reportFailure(error);
    if (previous.pdfDoc) await showPage(previous.currentPage).catch(() => {});
    return false;
  }
  retireDocument(previous.pdfDoc);
  if (previous.pdfDoc) emit('document-closed', { docId: previous.docId });
  if (reloaded) emit('document-changed', { docId, previousId: previous.docId });
  else emit('document-opened', { docId, changedFrom: earlierKey ?? null });
  followUps = finishOpenSideEffects(saved, page);
  onImageLeftOut(doc, () => {
    if (reader.pdfDoc === doc) showToast(t('imageLeftOut'));
  });
  return true;
}

// The follow-up work of the last document made current (finishOpenSideEffects).
let followUps = Promise.resolve();

/** Settles once the follow-up work of the document made current last has ended (its resume toast shown). */
export const openFollowUps = () => followUps;

const toastUnreadable = (name) => showToast(t('openFailed', { name }));

/** Makes a parsed document current; true once its first page is shown. */
async function commitParsed({ doc, error }, name, size, lost, reloaded, earlierKey) {
  // A file lost while being read fails as unreadable, whatever the library made of it.
  const report = (failure) => (lost?.aborted ? toastUnreadable(name) : reportOpenFailure(failure, name));
  if (!doc) {
    report(error);
    return false;
  }
  // A document before this one that is still drawing its first page (one built
  // to take minutes, say) stops: its render is cancelled, and this one follows at once.
  const parsed = ++latestParsed;
  bumpGeneration();
  const opened = commitChain.then(() => makeCurrent(doc, name, size, parsed, report, reloaded, earlierKey));
  commitChain = opened.catch(() => {});
  return opened;
}

/** Parses the bytes and makes them the current document; true once its first page is shown. */
async function openData(bytes, name, size) {
  if (size > MAX_BYTES) {
    toastTooLarge(size);
    return false;
  }
  const shown = await commitParsed(await parse(bytes, undefined, name), name, size);
  if (shown) follow(null, name, size);
  return shown;
}

// The path of the document on screen, whose file the host watches; none for
// a document from the web view's chooser.
let shownPath = null;

/** The path of the document on screen, if it came from one. */
export const currentPath = () => shownPath;

function follow(path, name, size) {
  if (reader.docId !== documentKey(name, size)) return;
  shownPath = path;
  watchPdf(path ?? '').catch((error) => console.warn('watch_pdf', error));
  if (path) {
    recognizeFrom(reader.pdfDoc, path);
    startReadThrough();
  }
}

// A large file's notice, shown only when its opening takes this long.
const LARGE_FILE_NOTICE_DELAY_MS = 1000;

// Any opening that takes this long says it is still at work, until it ends
// (PARSE_BOUND_MS at most for the parse).
const STILL_OPENING_DELAY_MS = 4000;

function noticeWhileSlow(prepared) {
  const { name } = prepared;
  const large = setTimeout(() => {
    if (prepared.size > LARGE_FILE_MIN) showToast(`${name} · ${megabytes(prepared.size)} MB…`, LARGE_FILE_NOTICE_MS);
  }, LARGE_FILE_NOTICE_DELAY_MS);
  let still = null;
  const stillTimer = setTimeout(() => {
    if (prepared.asking) return;
    still = t('stillOpening', { name });
    showToast(still, PARSE_BOUND_MS);
  }, STILL_OPENING_DELAY_MS);
  return () => {
    clearTimeout(large);
    clearTimeout(stillTimer);
    if (still) hideToast(still);
  };
}

/** The second half of opening a path: the document becomes current, or the failure shows. */
export async function openPrepared(prepared) {
  const { path, name, lost } = prepared;
  let shown = false;
  let doc = null;
  // The file went away or changed after the first read: what is on screen
  // stays, and the reader says so. A file the reader follows is read again
  // once its change settles: only a document still on screen by then is reported.
  prepared.onLost = () => {
    const report = () => {
      if (shown && reader.pdfDoc === doc) toastUnreadable(name);
    };
    if (shownPath === path) setTimeout(report, FOLLOWED_CHANGE_GRACE_MS);
    else report();
  };
  const stopNotice = noticeWhileSlow(prepared);
  const outcome = await prepared.parsing;
  if (outcome.refused) {
    stopNotice();
    if (outcome.refused === 'tooLarge') {
      toastTooLarge(prepared.size);
    } else {
      toastUnreadable(name);
      removeRecent(path);
    }
    return false;
  }
  doc = outcome.doc;
  const earlierKey = earlierVersionKey(path, name, prepared.size);
  shown = await commitParsed(outcome, name, prepared.size, lost, null, earlierKey).finally(stopNotice);
  if (shown) {
    follow(path, name, prepared.size);
    finishOpenRecent(path, name, prepared.size);
  }
  return shown;
}

/**
 * Reads the file of the document on screen again after it changed, and shows
 * the new version at the page on screen. A file that is not (yet) a readable,
 * valid PDF, or whose password is not given, leaves the document on screen
 * as it is, without a word: a writer still at work will change it again.
 */
export async function reloadPath(path) {
  const prepared = prepareOpen(path);
  const outcome = await prepared.parsing;
  if (!outcome.doc) {
    if (outcome.error) console.warn('reload: not a valid PDF yet', outcome.error);
    return false;
  }
  if (shownPath !== path) {
    retireDocument(outcome.doc);
    return false;
  }
  const { name, size, lost } = prepared;
  const position = { page: reader.currentPage, zoom: reader.userZoom };
  const shown = await commitParsed(outcome, name, size, lost, position);
  if (shown) {
    follow(path, name, size);
    finishOpenRecent(path, name, size);
  }
  return shown;
}

/** Opens a file by its path; every failure ends in a toast. */
export const openPath = (path) => openPrepared(prepareOpen(path));

/** A file from the web view's own chooser: no path, so it never becomes a recent entry. */
export async function openFile(file) {
  if (!file) return;
  const refusal = chosenFileRefusal(file);
  if (refusal === 'pdfOnly') showToast(t('pdfOnly'));
  if (refusal === 'tooLarge') toastTooLarge(file.size);
  if (refusal) return;
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    console.error('reading chosen file failed', error);
    return;
  }
  await openData(bytes, file.name, file.size);
}

function chosenPath(result) {
  if (typeof result === 'string') return result;
  if (Array.isArray(result)) return result[0] ?? null;
  return result?.path ?? null;
}

/** The native open dialog; the web view's file chooser if the dialog fails. */
export async function pickAndOpen() {
  let result;
  try {
    result = await openDialog({
      title: t('dialogOpenPdf'),
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
      multiple: false,
      directory: false,
    });
  } catch (error) {
    console.error('native dialog failed, fallback', error);
    el('fileInput').click();
    return;
  }
  const path = chosenPath(result);
  if (path) await openPath(path);
}

/** Follow-up work of an open, run while the first page is already readable. */
async function finishOpenSideEffects(saved, restoredPage) {
  const doc = reader.pdfDoc;
  if (!doc) return;
  await useDocument(doc, async () => {
    try {
      applySpreadLabel();
      const preSpread = await detectPreSpread(doc);
      if (reader.pdfDoc !== doc) return;
      await applyPreSpreadVerdict(preSpread, restoredPage);
      if (reader.pdfDoc !== doc) return;
      const { buildOutline } = await loadLater();
      if (reader.pdfDoc !== doc) return;
      await buildOutline();
      if (reader.pdfDoc !== doc) return;
      // Only a page actually resumed is announced; an out-of-range one fell back to 1.
      if (saved && saved.page > 1 && restoredPage > 1) {
        showToast(t('resumedPage', { page: labelOf(reader.pageLabels, reader.currentPage) }));
      }
    } catch (error) {
      console.warn('finishOpenSideEffects', error);
    }
  });
}
