// Fitting the current view anew after its frame changed: one column or two, a
// turned interface, or the window's size once resizing has settled (a zone
// zoom then stays on, drawn again for the new size).
import { hasDocument, reader } from '../base/reader.js';
import { restorePartZoom } from '../zone/zone-zoom.js';
import { computeBaseScale } from '../surface/draw.js';
import { bumpGeneration } from '../surface/picture-cache.js';
import { showPage } from '../surface/show.js';

const RESIZE_SETTLE_MS = 200;

// Drops renders under way and cached pictures, fits anew and shows the
// current page; true when it was shown.
async function fitAndShow() {
  bumpGeneration();
  await computeBaseScale();
  return showPage(reader.currentPage);
}

/** Drops renders under way and cached pictures, fits anew and shows the current page. */
export async function refit() {
  await fitAndShow();
}

let resizeTimer = null;

async function relayout() {
  resizeTimer = null;
  const zone = reader.partZoom;
  if ((await fitAndShow()) && zone) await restorePartZoom(zone);
}

/** Window resize listener: re-fits and re-shows the page once resizing has settled. */
export function onWindowResize() {
  if (!hasDocument()) return;
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    relayout().catch((error) => console.error('relayout failed', error));
  }, RESIZE_SETTLE_MS);
}
