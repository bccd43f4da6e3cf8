// The interface's entry: registers every listener, then runs the start sequence.
import { beforeClose } from './bridge.js';
import { el } from './dom.js';
import { bindDrop } from './drop.js';
import { initI18n, t } from './i18n.js';
import { refreshDynamicLabels } from './labels.js';
import { lookupCountry } from './language/country.js';
import { setupLangRequest, setupSupport } from './language/lang-request-box.js';
import { setupLangSelects } from './language/lang-select.js';
import { createLaunchQueue } from './launch-queue.js';
import { launch, onLaterLaunch } from './launch-start.js';
import { showToast } from './messages.js';
import { handleReaderNavKey, handleShortcutKey } from './input/keys.js';
import { onStageClick, onStageMouseDown } from './input/stage-input.js';
import { openFile, openPath, openPrepared, pickAndOpen } from './open.js';
import { prepareOpen } from './open-prepare.js';
import { closeBookmarkPanel, toggleBookmarkPanel } from './panels/bookmarks.js';
import { openJumpBox } from './panels/jump-box.js';
import { onPointerMove } from './panels/topbar.js';
import { renderRecents, startBackgroundThumbs } from './recents/recents.js';
import { hasDocument } from './reader.js';
import { onWindowResize } from './render.js';
import { toggleSpread } from './spread-view.js';
import { bindStoreFlush, onStoreTrouble, store } from './store.js';
import { toggleTurnStyle } from './turn/turn-style.js';
import { toggleMonitor } from './window/monitors.js';
import { cycleRotation } from './window/rotation.js';
import { onWheel, setZoom } from './zoom.js';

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
  el('btnSpread').addEventListener('click', () => toggleSpread().catch((error) => console.error('spread toggle failed', error)));
  el('btnRotate').addEventListener('click', cycleRotation);
  el('btnMonitor').addEventListener('click', toggleMonitor);
  el('btnBookmarks').addEventListener('click', toggleBookmarkPanel);
  el('btnBookmarkClose').addEventListener('click', closeBookmarkPanel);
  el('btnOutline').addEventListener('click', () => el('outlinePanel').classList.toggle('closed'));
  el('btnOutlineClose').addEventListener('click', () => el('outlinePanel').classList.add('closed'));
  el('btnJump').addEventListener('click', () => openJumpBox(true));
  document.addEventListener('mousemove', onPointerMove);
  window.addEventListener('resize', onWindowResize);
  bindStoreFlush();
  beforeClose(() => store.flush());
}

// The web view's preferred languages, most wanted first.
const webViewLanguages = () => (navigator.languages?.length ? navigator.languages : [navigator.language]);

// The host loads the interface again with this mark after its web process ended.
const recoveredFromCrash = () => new URLSearchParams(location.search).has('recovered');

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
    const locale = await initI18n(store.data.settings.locale, { languages: webViewLanguages(), lookupCountry });
    setupLangSelects(locale);
    setupLangRequest();
    setupSupport();
    refreshDynamicLabels();
    renderRecents();
    const launched = await launch;
    if (launched) {
      el('startScreen').classList.add('closed');
      launchQueue.queue(launched.prepared);
    }
    // Later launches, those that came meanwhile first, open after the launch document.
    onLaterLaunch(queueLaterLaunch);
  } finally {
    revealInterface();
  }
  if (recoveredFromCrash()) showToast(t('interfaceRecovered'));
  onStoreTrouble((key) => showToast(t(key)));
  await launchQueue.flush();
  if (!hasDocument()) el('startScreen').classList.remove('closed');
  startBackgroundThumbs();
}

performance.mark('modules-loaded');
registerListeners();
start();
