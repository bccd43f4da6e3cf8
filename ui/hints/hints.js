// The shortcut overlay (Space) and the two edge hints at the logical sides.
import { el } from '../base/dom.js';
import { finishStarting } from '../base/starting.js';
import { logicalViewportWidth, logicalX } from '../base/coordinates.js';
import { hasDocument, reader } from '../base/reader.js';
import { applyI18n } from '../language/i18n.js';
import { edgeHintSides } from './pointer-rules.js';

let hintOverlayOpen = false;

export const isHintOverlayOpen = () => hintOverlayOpen;

function showEdgeHints({ left, right }) {
  if (left || right) finishStarting();
  el('edgeHintLeft').classList.toggle('visible', left);
  el('edgeHintRight').classList.toggle('visible', right);
  const container = el('shortcutHints');
  container.classList.toggle('closed', !left && !right);
  container.setAttribute('aria-hidden', String(!left && !right));
}

export function setHintOverlay(open) {
  if (open) finishStarting();
  hintOverlayOpen = open;
  const overlay = el('hintOverlay');
  overlay.classList.toggle('closed', !open);
  overlay.setAttribute('aria-hidden', String(!open));
  if (open) showEdgeHints({ left: false, right: false });
}

export const toggleHintOverlay = () => setHintOverlay(!hintOverlayOpen);

export const pointerOf = (event) => ({ x: event.clientX, y: event.clientY });

/** Lights the edge hint of the side the pointer is near (logical frame). */
export function updateEdgeHints(event) {
  if (!hasDocument() || hintOverlayOpen) return;
  const rect = el('viewport').getBoundingClientRect();
  const x = logicalX(pointerOf(event), rect, reader.rotation);
  showEdgeHints(edgeHintSides(x, logicalViewportWidth(rect, reader.rotation)));
}

// What each side's hint names: in a right-to-left book the left side and ← turn forward.
const EDGE_HINT_TEXTS = {
  ltr: [
    ['edgeHintLeft', 'hintPrevTitle', 'hintPrevKeysHtml'],
    ['edgeHintRight', 'hintNextTitle', 'hintNextKeysHtml'],
  ],
  rtl: [
    ['edgeHintLeft', 'hintNextTitle', 'hintNextKeysRtlHtml'],
    ['edgeHintRight', 'hintPrevTitle', 'hintPrevKeysRtlHtml'],
  ],
};

/** Labels the edge hints for the open document's reading direction. */
export function applyEdgeHintLabels() {
  for (const [id, title, keys] of EDGE_HINT_TEXTS[reader.rtl ? 'rtl' : 'ltr']) {
    const box = el(id);
    box.querySelector('.edge-hint-title').setAttribute('data-i18n', title);
    box.querySelector('.edge-hint-body').setAttribute('data-i18n-html', keys);
    applyI18n(box);
  }
}
