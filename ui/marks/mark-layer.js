// The highlights drawn on the shown pages: for each page's text region a
// canvas of their tints beneath the text (so that it can still be selected)
// and, above it, one handle a highlight at the end of its last line, a
// marker when it carries a note: hovering or focusing the handle shows the
// note, a click opens the highlight's box. The handles carry the marked text
// and its note for assistive technology. Both lie where the text layer lies,
// in zone zoom in the band, so a margin crop or the band's third clip them alike.
import { reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { addLayer, removeLayer } from '../surface/page-surface.js';
import { shownTextLayers } from '../text/text-layer.js';
import { quadToLayerBox } from './mark-geometry.js';

// Words of a note a handle's tip and label show at most.
const NOTE_PREVIEW = 400;

function pageBox(layer, className) {
  const region = document.createElement('div');
  region.className = className;
  region.dataset.page = String(layer.n);
  region.style.left = layer.region.style.left;
  region.style.width = layer.region.style.width;
  region.style.height = layer.region.style.height;
  const inner = document.createElement('div');
  inner.className = 'page-marks-inner';
  inner.style.inset = `${-layer.area.y}px auto auto ${-layer.area.x}px`;
  inner.style.width = `${layer.viewport.width}px`;
  inner.style.height = `${layer.viewport.height}px`;
  region.append(inner);
  return { region, inner };
}

const toViewOf = (viewport) => (point) => viewport.convertToViewportPoint(point[0], point[1]);

// The boxes drawn now, in their pages' layer pixels: what a test may ask for.
let drawn = [];

/** The highlight boxes drawn on the shown pages: { page, id, colour, left, top, width, height, pageWidth, pageHeight } in layer pixels. */
export const drawnMarkBoxes = () => drawn.map((box) => ({ ...box }));

const tintOf = (styles, colour) => styles.getPropertyValue(`--mark-${colour}`).trim() || 'rgba(240, 196, 80, 0.42)';

// One canvas a page for its tints: hundreds of boxes are painted in well under a
// millisecond, where as many elements took several to make and lay out.
function paintTints(layer, marks, toView) {
  const width = parseFloat(layer.region.style.width);
  const height = parseFloat(layer.region.style.height);
  const ratio = window.devicePixelRatio || 1;
  const canvas = document.createElement('canvas');
  canvas.className = 'page-marks-canvas';
  canvas.width = Math.max(1, Math.round(width * ratio));
  canvas.height = Math.max(1, Math.round(height * ratio));
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const context = canvas.getContext('2d');
  context.scale(ratio, ratio);
  context.translate(-layer.area.x, -layer.area.y);
  const styles = getComputedStyle(document.documentElement);
  for (const mark of marks) {
    context.fillStyle = tintOf(styles, mark.colour);
    context.beginPath();
    for (const quad of mark.quads) {
      const box = quadToLayerBox(quad, toView);
      drawn.push({
        page: layer.n,
        id: mark.id,
        colour: mark.colour,
        ...box,
        pageWidth: layer.viewport.width,
        pageHeight: layer.viewport.height,
      });
      if (context.roundRect) context.roundRect(box.left, box.top, box.width, box.height, 2);
      else context.rect(box.left, box.top, box.width, box.height);
    }
    context.fill();
  }
  return canvas;
}

/** What assistive technology reads for a highlight: its words and its note. */
function markLabel(mark) {
  const quote = mark.quote.replace(/\s+/g, ' ').trim();
  const note = mark.note.trim().slice(0, NOTE_PREVIEW);
  return note ? t('markHandleNoteLabel', { quote, note }) : t('markHandleLabel', { quote });
}

// Made element by element: the content policy keeps style attributes in markup from applying.
function handle(mark, toView) {
  const last = quadToLayerBox(mark.quads[mark.quads.length - 1], toView);
  const button = document.createElement('button');
  button.type = 'button';
  button.className = `mark-handle mark-${mark.colour}`;
  button.dataset.mark = mark.id;
  button.style.left = `${last.left + last.width}px`;
  button.style.top = `${last.top}px`;
  button.setAttribute('aria-label', markLabel(mark));
  if (mark.note.trim() !== '') {
    button.classList.add('has-note');
    const tip = document.createElement('span');
    tip.className = 'mark-tip';
    tip.setAttribute('aria-hidden', 'true');
    tip.textContent = mark.note.slice(0, NOTE_PREVIEW);
    button.append(tip);
  }
  return button;
}

// One listener a page's handles: a press on one stays its own (no selection,
// no zone), a click opens its highlight.
function listenToHandles(region, onChoose) {
  region.addEventListener('mousedown', (event) => {
    if (event.target.closest('.mark-handle')) event.stopPropagation();
  });
  region.addEventListener('click', (event) => {
    const button = event.target.closest('.mark-handle');
    if (!button) return;
    event.stopPropagation();
    onChoose(button.dataset.mark, button);
  });
}

/** Takes the highlights off the view. */
export function clearMarkLayers() {
  drawn = [];
  removeLayer('marks');
  removeLayer('markers');
}

let handlesRun = 0;

/**
 * Draws `marks` (the open document's, any page) on the pages whose text is
 * shown: their tints at once, their handles a task later (the tints are what
 * a turn waits for); `onChoose(id, handle)` hears a click on a handle.
 */
export function drawMarks(marks, onChoose) {
  clearMarkLayers();
  const run = ++handlesRun;
  if (!reader.pdfDoc) return;
  const byPage = new Map();
  for (const mark of marks) {
    if (mark.lost || mark.quads.length === 0) continue;
    if (!byPage.has(mark.page)) byPage.set(mark.page, []);
    byPage.get(mark.page).push(mark);
  }
  const tints = [];
  const later = [];
  for (const layer of shownTextLayers()) {
    const onPage = byPage.get(layer.n);
    if (!onPage) continue;
    const toView = toViewOf(layer.viewport);
    const tint = document.createElement('div');
    tint.className = 'page-marks';
    tint.dataset.page = String(layer.n);
    tint.setAttribute('aria-hidden', 'true');
    tint.style.left = layer.region.style.left;
    tint.append(paintTints(layer, onPage, toView));
    tints.push(tint);
    later.push(() => {
      const marked = pageBox(layer, 'page-markers');
      marked.region.setAttribute('role', 'group');
      marked.region.setAttribute('aria-label', t('markGroupLabel', { page: layer.n }));
      marked.inner.append(...onPage.map((mark) => handle(mark, toView)));
      listenToHandles(marked.region, onChoose);
      return marked.region;
    });
  }
  if (tints.length) addLayer('marks', ...tints);
  if (later.length)
    setTimeout(() => {
      if (run === handlesRun && tints.every((region) => region.isConnected))
        addLayer('markers', ...later.map((make) => make()));
    }, 0);
}
