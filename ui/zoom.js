// The zoom label on the top bar. Zoom steps and limits come with page turning.
import { el } from './dom.js';
import { t } from './i18n.js';
import { reader } from './reader.js';

export function updateZoomLabel() {
  el('btnZoomReset').textContent = t('zoomLabel', { pct: Math.round(reader.userZoom * 100) });
}
