// Following the window's size: once resizing has settled, the page is fitted
// and shown anew, and a zone zoom stays on, drawn again for the new size.
import { hasDocument, reader } from '../base/reader.js';
import { restorePartZoom } from '../zone/zone-zoom.js';
import { bumpGeneration, computeBaseScale, showPage } from './render.js';

const RESIZE_SETTLE_MS = 200;

let resizeTimer = null;

async function relayout() {
  resizeTimer = null;
  const zone = reader.partZoom;
  bumpGeneration();
  await computeBaseScale();
  if ((await showPage(reader.currentPage)) && zone) await restorePartZoom(zone);
}

/** Window resize listener: re-fits and re-shows the page once resizing has settled. */
export function onWindowResize() {
  if (!hasDocument()) return;
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    relayout().catch((error) => console.error('relayout failed', error));
  }, RESIZE_SETTLE_MS);
}
