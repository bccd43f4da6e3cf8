// Portrait rotation of the whole interface, with full screen while turned,
// and full screen on its own (F11).
import { isFullscreen, setFullscreen as askFullscreen } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader, setSurfaceRotation } from '../base/reader.js';
import { refit } from '../view/refit.js';
import { applySpreadLabel } from '../view/spread-view.js';
import { endZoneZoom } from '../zone/zone-zoom.js';
import { sleep } from '../base/sleep.js';

// Lets the window reach its new size before the page is measured.
const SETTLE_MS = 120;
const ROTATION_TOAST_MS = 3200;

const NEXT_ROTATION = { 0: 90, 90: 270, 270: 0 };
const ROTATE_LABEL = { 0: 'portrait', 90: 'portraitRight', 270: 'portraitLeft' };
// Which way the logical top points on the screen, and how the laptop stands.
const TURN_WORDS = { 90: { side: 'sideRight', way: 'wayCCW' }, 270: { side: 'sideLeft', way: 'wayCW' } };

/** Asks the shell for full screen on or off; a refusal or failure is ignored. */
async function setFullscreen(on) {
  try {
    await askFullscreen(on);
  } catch {
    // The interface works the same in a window that is not full screen.
  }
}

/** F11: full screen on or off, the rotation left as it is. */
export async function toggleFullscreen() {
  let on;
  try {
    on = await isFullscreen();
  } catch {
    return;
  }
  await setFullscreen(!on);
}

/** The rotate button shows the current rotation. */
export function applyRotateLabel() {
  const button = el('btnRotate');
  button.textContent = t(ROTATE_LABEL[reader.rotation]);
  button.title = t('btnRotateTitle');
}

function rotationMessage(rotation) {
  if (rotation === 0) return t('restoredUpright');
  const { side, way } = TURN_WORDS[rotation];
  return t('portraitToast', { side: t(side), way: t(way) });
}

/**
 * Turns the interface to `rotation` (0, 90, 270): full screen while turned,
 * the current view fitted to the turned frame (a single page), and a toast.
 */
async function setRotation(rotation) {
  endZoneZoom();
  setSurfaceRotation(rotation);
  document.body.classList.toggle('rot90', rotation === 90);
  document.body.classList.toggle('rot270', rotation === 270);
  applyRotateLabel();
  applySpreadLabel();
  await setFullscreen(rotation !== 0);
  await sleep(SETTLE_MS);
  if (hasDocument()) await refit();
  showToast(rotationMessage(rotation), ROTATION_TOAST_MS);
}

/** R and the rotate button: upright → 90 → 270 → upright, started at once. */
export function cycleRotation() {
  setRotation(NEXT_ROTATION[reader.rotation]).catch((error) => console.error('rotation failed', error));
}
