// The interface's entry: registers every listener, then runs the start sequence.
import { beforeClose } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { on } from '../base/events.js';
import { DEFAULT_TOAST_MS, showToast } from '../base/messages.js';
import { finishStarting, finishStartingByFrames, interfaceLabelled } from '../base/starting.js';
import { documentKey, hasDocument, reader } from '../base/reader.js';
import { labelOf } from '../document/page-labels.js';
import { handleReaderNavKey, handleShortcutKey, toggleOverviewAlone } from './keys.js';
import { printShownDocument } from './print.js';
import { onStageClick, onStageMouseDown } from './stage-input.js';
import { lookupCountry } from '../language/country.js';
import { initI18n, t } from '../language/i18n.js';
import { refreshDynamicLabels } from './labels.js';
import { setupLangRequest, setupSupport } from '../panels/lang-request-box.js';
import { completeLangSelects, setupLangSelects } from './lang-select.js';
import { bindDrop } from '../open/drop.js';
import { refreshIfDue } from '../open/file-refresh.js';
import { followFileChanges } from '../open/file-watch.js';
import { createLaunchQueue } from '../open/launch-queue.js';
import { loadLater } from '../open/later.js';
import { launch, onLaterLaunch } from '../open/launch-start.js';
import { currentPath, openFile, openFollowUps, openPath, openPrepared, pickAndOpen } from '../open/open.js';
import { prepareOpen } from '../open/open-prepare.js';
import { bindViewPicture, tellViewLive } from '../open/view-picture.js';
import { watchPageShadow } from '../surface/page-shadow.js';
import { onWindowResize } from '../view/refit.js';
import { onWheel, setZoom } from '../view/zoom.js';
import { bindBarOverflow } from '../panels/bar-overflow.js';
import { keepBarInPlace } from '../panels/bar-place.js';
import { closeBookmarkPanel, renderBookmarkPanel, toggleBookmarkPanel, updateRibbon } from '../panels/bookmarks.js';
import { openJumpBox, updateJumpHint } from '../panels/jump-box.js';
import { onPointerMove } from '../panels/topbar.js';
import { renderRecents, startBackgroundThumbs } from '../recents/recents.js';
import { lastReadRecent } from '../recents/recent-list.js';
import { toggleDirection } from '../view/direction-view.js';
import { toggleSpread } from '../view/spread-view.js';
import { toggleCrop } from '../view/crop-view.js';
import { bindStoreFlush, onStoreTrouble, store } from '../store/store.js';
import { initNight, toggleNight } from '../theme/night.js';
import { toggleTurnStyle } from '../turn/turn-style.js';
import { toggleMonitor } from '../window/monitors.js';
import { cycleRotation } from '../window/rotation.js';
import { clearZoneLayoutFor, endZoneZoomFor } from '../zone/zone-zoom.js';
import { bindPeek, closePeek } from '../peek/peek.js';
import { bindOverview, refreshOverviewCells, followView, forgetDocument } from '../overview/overview.js';
import { bindReadThrough } from '../text/read-through.js';
import { bindSelection, clearPageSelection } from '../text/selection.js';
import { leaveWithoutText, textLayersAfterSettle, textLayersLeave } from '../text/text-layer.js';
import {
  bindMarks,
  closeMarkBoxAndRedraw,
  marksForChangedDocument,
  marksForDocument,
  marksLeave,
  redrawMarks,
} from '../marks/marks.js';
import { bindMarksPanel, renderMarksPanel } from '../marks/mark-panel.js';
import { exportAnnotatedCopy, exportMarkdown } from '../marks/mark-export.js';
import { bindSpeechBar } from '../speech/speech-bar.js';
import './test-surface.js';

const launchQueue = createLaunchQueue(openPrepared);
// A later launch's document is read and parsed at once; it shows once the interface is ready.
const queueLaterLaunch = (path) => {
  if (path) launchQueue.queue(prepareOpen(path));
};

function onFileChosen(event) {
  const input = event.target;
  const file = input.files?.[0];
  input.value = '';
  openFile(file);
}

// Who hears which moment (base/events.js), in the order they hear it: a
// show or a turn ends zone zoom and takes its layout off the new page, which
// gets its bookmark ribbon; every view that leaves takes its text and
// selection along, every view that settles gets its text (and a document
// that has read much is parsed again); the page overview follows the view's
// look and the bookmarks, and closes with its document; a new language
// relabels what the views label themselves; the bookmark list follows the
// document and what another instance stored; a recent card opens its document.
function listenToMoments() {
  on('view-leaving', endZoneZoomFor);
  on('view-leaving', closePeek);
  on('document-closed', closePeek);
  on('view-leaving', () => {
    clearPageSelection();
    textLayersLeave();
    marksLeave();
  });
  on('view-mounted', clearZoneLayoutFor);
  on('view-mounted', updateRibbon);
  on('view-mounted', followView);
  on('view-settled', textLayersAfterSettle);
  on('view-settled', refreshIfDue);
  on('language-changed', () => {
    refreshDynamicLabels();
    redrawMarks();
    renderBookmarkPanel();
    renderMarksPanel();
    renderRecents();
    refreshOverviewCells();
    if (hasDocument()) openJumpBox(false);
  });
  on('document-closed', forgetDocument);
  on('document-opened', renderBookmarkPanel);
  on('document-opened', ({ changedFrom }) => (changedFrom ? marksForChangedDocument() : marksForDocument()));
  on('document-changed', renderBookmarkPanel);
  on('document-changed', marksForChangedDocument);
  on('store-changed', () => {
    updateRibbon();
    renderBookmarkPanel();
    refreshOverviewCells();
    redrawMarks();
  });
  on('open-requested', ({ path }) => openPath(path));
}

function registerListeners() {
  el('btnOpen').addEventListener('click', pickAndOpen);
  el('btnStartOpen').addEventListener('click', pickAndOpen);
  el('fileInput').addEventListener('change', onFileChosen);
  bindDrop(openPath);
  window.addEventListener('keydown', handleReaderNavKey, { capture: true });
  document.addEventListener('keydown', handleShortcutKey);
  window.addEventListener('wheel', onWheel, { passive: false });
  el('stage').addEventListener('mousedown', onStageMouseDown);
  el('stage').addEventListener('click', onStageClick);
  el('btnZoomReset').addEventListener('click', () => setZoom(1).catch((error) => console.error('zoom failed', error)));
  el('btnTurnStyle').addEventListener('click', toggleTurnStyle);
  el('btnSpread').addEventListener('click', () =>
    toggleSpread().catch((error) => console.error('spread toggle failed', error)),
  );
  el('btnDirection').addEventListener('click', () =>
    toggleDirection().catch((error) => console.error('direction toggle failed', error)),
  );
  el('btnCrop').addEventListener('click', () =>
    toggleCrop().catch((error) => console.error('crop toggle failed', error)),
  );
  el('btnRotate').addEventListener('click', cycleRotation);
  el('btnNight').addEventListener('click', () =>
    toggleNight().catch((error) => console.error('night toggle failed', error)),
  );
  el('btnMonitor').addEventListener('click', toggleMonitor);
  el('btnBookmarks').addEventListener('click', toggleBookmarkPanel);
  el('btnBookmarkClose').addEventListener('click', closeBookmarkPanel);
  el('btnOutline').addEventListener('click', () => {
    finishStarting();
    el('outlinePanel').classList.toggle('closed');
  });
  el('btnOutlineClose').addEventListener('click', () => el('outlinePanel').classList.add('closed'));
  el('btnJump').addEventListener('click', () => openJumpBox(true));
  el('btnOverview').addEventListener('click', () =>
    Promise.resolve(toggleOverviewAlone()).catch((error) => console.error('overview failed', error)),
  );
  bindOverview();
  el('btnPrint').addEventListener('click', printShownDocument);
  el('jumpInput').addEventListener('input', updateJumpHint);
  bindPeek();
  bindReadThrough();
  bindSelection();
  bindMarks();
  bindMarksPanel();
  el('btnExportMarkdown').addEventListener('click', () => exportMarkdown(currentPath()));
  el('btnExportPdf').addEventListener('click', () => exportAnnotatedCopy(currentPath()));
  el('btnMarkBoxClose').addEventListener('click', closeMarkBoxAndRedraw);
  bindBarOverflow();
  bindSpeechBar();
  document.addEventListener('mousemove', onPointerMove);
  window.addEventListener('resize', onWindowResize);
  followFileChanges();
  bindViewPicture();
  bindStoreFlush();
  beforeClose(() => store.flush());
}

// Once the first page is on screen and the top bar has slid away from it
// (200 ms), the rest of the interface is laid out: the closed parts one a
// frame (base/starting.js), then the selector's other names, with the fonts
// of their scripts. Their loading then holds back neither.
const FINISH_START_DELAY_MS = 500;

async function finishStart() {
  await finishStartingByFrames();
  completeLangSelects();
}

// The web view's preferred languages, most wanted first.
const webViewLanguages = () => (navigator.languages?.length ? navigator.languages : [navigator.language]);

// The host loads the interface again with this mark after its web process
// ended: `recovered`, or `recovered=unresponsive` after it ended one that had
// stopped answering.
const recovery = () => new URLSearchParams(location.search).get('recovered');

// After a hang the document comes back at its page, that page without its
// text layer, whose building is the likeliest cause; else the crash's words.
async function reopenAfterHang() {
  const last = lastReadRecent(store.data.recents, store.data.progress, documentKey);
  if (!last) {
    tellRecovery();
    return;
  }
  leaveWithoutText(last.key, last.page);
  if (await openPath(last.path)) {
    // After the resume toast, which this one replaces.
    await openFollowUps();
    showToast(t('interfaceRecoveredHung', { name: last.name, page: labelOf(reader.pageLabels, reader.currentPage) }));
  }
}

// After a crash the toast tells what is on screen: a document a launch brought
// back (one the host still held, or one that came while the interface
// reloaded), opened at its saved page, or none, to be opened again. A launch
// that came during the reload may open a moment after the start: while the
// toast shows, the request to open a document again gives way to its name.
function tellRecovery() {
  const naming = () => showToast(t('interfaceRecoveredReopened', { name: el('docTitle').textContent }));
  if (hasDocument()) {
    naming();
    return;
  }
  showToast(t('interfaceRecovered'));
  const stop = on('document-opened', () => {
    stop();
    clearTimeout(timer);
    naming();
  });
  const timer = setTimeout(stop, DEFAULT_TOAST_MS);
}

// The interface stays hidden until it is labelled in its language: no built-in
// text flashes first. With a launch document, the start screen stays away too,
// unless that document cannot be opened.
function revealInterface() {
  document.documentElement.classList.remove('dressing');
  performance.mark('interface-ready');
}

async function start() {
  try {
    await store.init();
    initNight();
    watchPageShadow();
    const locale = await initI18n(store.data.settings.locale, { languages: webViewLanguages(), lookupCountry });
    setupLangSelects(locale);
    setupLangRequest();
    setupSupport();
    refreshDynamicLabels();
    // Labelled now: a document that needs a password may ask for it.
    interfaceLabelled();
    renderRecents();
    const launched = await launch;
    if (launched) {
      el('startScreen').classList.add('closed');
      keepBarInPlace(false);
      launchQueue.queue(launched.prepared);
    }
    // Later launches, those that came meanwhile first, open after the launch document.
    onLaterLaunch(queueLaterLaunch);
  } finally {
    revealInterface();
  }
  onStoreTrouble((key) => showToast(t(key)));
  await launchQueue.flush();
  // No launch document on screen: nothing the host's picture of it could stand for.
  if (!hasDocument()) tellViewLive();
  if (recovery() === 'unresponsive' && !hasDocument()) await reopenAfterHang();
  else if (recovery() !== null) tellRecovery();
  if (!hasDocument()) {
    finishStarting();
    keepBarInPlace(true);
    el('startScreen').classList.remove('closed');
  }
  // After the frame that shows page 1 (or the start screen).
  requestAnimationFrame(() =>
    setTimeout(() => loadLater().catch((error) => console.error('later parts failed', error))),
  );
  startBackgroundThumbs();
  setTimeout(finishStart, FINISH_START_DELAY_MS);
}

performance.mark('modules-loaded');
listenToMoments();
registerListeners();
start();
