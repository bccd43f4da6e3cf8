// The interface's entry: registers every listener, then runs the start sequence.
import { beforeClose, listen, takeLaunchPdf } from './bridge.js';
import { el } from './dom.js';
import { bindDrop } from './drop.js';
import { applyI18n, initI18n, t } from './i18n.js';
import { createLaunchQueue } from './launch-queue.js';
import { showToast } from './messages.js';
import { createShortcutHandler, handleReaderNavKey } from './input/keys.js';
import { onStageClick, onStageMouseDown } from './input/stage-input.js';
import { openFile, openPath, pickAndOpen } from './open.js';
import { renderRecents, startBackgroundThumbs } from './recents/recents.js';
import { onWindowResize } from './render.js';
import { applySpreadLabel, toggleSpread } from './spread-view.js';
import { bindStoreFlush, store } from './store.js';
import { applyTurnStyleLabel, toggleTurnStyle } from './turn/turn-style.js';
import { refreshMonitorButton, toggleMonitor } from './window/monitors.js';
import { applyRotateLabel, cycleRotation } from './window/rotation.js';
import { onWheel, setZoom, updateZoomLabel } from './zoom.js';

const launchQueue = createLaunchQueue(openPath);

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
  listen('open-pdf', ({ payload }) => launchQueue.queue(payload));
  window.addEventListener('keydown', handleReaderNavKey, { capture: true });
  document.addEventListener('keydown', createShortcutHandler({ open: pickAndOpen }));
  window.addEventListener('wheel', onWheel, { passive: false });
  el('stage').addEventListener('mousedown', onStageMouseDown);
  el('stage').addEventListener('click', onStageClick);
  el('btnZoomReset').addEventListener('click', () => setZoom(1).catch((error) => console.error('zoom failed', error)));
  el('btnTurnStyle').addEventListener('click', toggleTurnStyle);
  el('btnSpread').addEventListener('click', () => toggleSpread().catch((error) => console.error('spread toggle failed', error)));
  el('btnRotate').addEventListener('click', cycleRotation);
  el('btnMonitor').addEventListener('click', toggleMonitor);
  window.addEventListener('resize', onWindowResize);
  bindStoreFlush();
  beforeClose(() => store.flush());
}

function refreshDynamicLabels() {
  applyI18n();
  applyTurnStyleLabel();
  applySpreadLabel();
  applyRotateLabel();
  updateZoomLabel();
  refreshMonitorButton();
}

// The host loads the interface again with this mark after its web process ended.
const recoveredFromCrash = () => new URLSearchParams(location.search).has('recovered');

async function start() {
  await store.init();
  await initI18n();
  refreshDynamicLabels();
  renderRecents();
  if (recoveredFromCrash()) showToast(t('interfaceRecovered'));
  try {
    launchQueue.queue(await takeLaunchPdf());
  } catch (error) {
    console.error('launch pdf failed', error);
  }
  await launchQueue.flush();
  startBackgroundThumbs();
}

registerListeners();
start();
