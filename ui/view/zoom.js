// The zoom factor on top of the fit: its label, setting it (Ctrl+0, the zoom
// button, the end of a Ctrl+wheel run), and Ctrl+wheel steps.
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { clampZoom, wheelZoom } from '../surface/layout.js';
import { showIndicator } from '../surface/page-indicator.js';
import { hasDocument, reader, setUserZoom } from '../base/reader.js';
import { bumpGeneration } from '../surface/picture-cache.js';
import { showPage } from '../surface/show.js';
import { isTurning } from '../surface/turn-state.js';
import { endZoneZoom } from '../zone/zone-zoom.js';

/** A run of wheel steps re-renders once, this long after its last step. */
const ZOOM_SETTLE_MS = 160;

let settleTimer = null;

export function updateZoomLabel() {
  el('btnZoomReset').textContent = t('zoomLabel', { pct: Math.round(reader.userZoom * 100) });
}

/** Shows the page at `zoom` (within the limits); ignored without a document and while a turn runs. */
export async function setZoom(zoom) {
  if (!hasDocument() || isTurning()) return;
  endZoneZoom();
  setUserZoom(clampZoom(zoom));
  updateZoomLabel();
  bumpGeneration();
  await showPage(reader.currentPage);
}

/** Window wheel listener: with Ctrl, one zoom step now and one re-render once the steps settle. */
export function onWheel(event) {
  if (!event.ctrlKey || !hasDocument()) return;
  event.preventDefault();
  clearTimeout(settleTimer);
  setUserZoom(wheelZoom(reader.userZoom, event.deltaY));
  updateZoomLabel();
  showIndicator();
  settleTimer = setTimeout(() => {
    settleTimer = null;
    setZoom(reader.userZoom).catch((error) => console.error('zoom failed', error));
  }, ZOOM_SETTLE_MS);
}
