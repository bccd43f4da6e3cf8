// The highlights drawn on the shown pages: for each page's text region a
// layer of tinted boxes beneath the text (so that it can still be selected)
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

function tintBoxes(mark, toView) {
  const fragment = document.createDocumentFragment();
  for (const quad of mark.quads) {
    const { left, top, width, height } = quadToLayerBox(quad, toView);
    const box = document.createElement('div');
    box.className = `mark mark-${mark.colour}`;
    box.dataset.mark = mark.id;
    box.style.cssText = `left:${left}px;top:${top}px;width:${width}px;height:${height}px`;
    fragment.append(box);
  }
  return fragment;
}

/** What assistive technology reads for a highlight: its words and its note. */
function markLabel(mark) {
  const quote = mark.quote.replace(/\s+/g, ' ').trim();
  const note = mark.note.trim().slice(0, NOTE_PREVIEW);
  return note ? t('markHandleNoteLabel', { quote, note }) : t('markHandleLabel', { quote });
}

function handle(mark, toView, onChoose) {
  const last = quadToLayerBox(mark.quads[mark.quads.length - 1], toView);
  const button = document.createElement('button');
  button.type = 'button';
  button.className = `mark-handle mark-${mark.colour}`;
  button.classList.toggle('has-note', mark.note.trim() !== '');
  button.dataset.mark = mark.id;
  button.style.left = `${last.left + last.width}px`;
  button.style.top = `${last.top}px`;
  button.setAttribute('aria-label', markLabel(mark));
  if (mark.note.trim() !== '') {
    const tip = document.createElement('span');
    tip.className = 'mark-tip';
    tip.setAttribute('aria-hidden', 'true');
    tip.textContent = mark.note.slice(0, NOTE_PREVIEW);
    button.append(tip);
  }
  button.addEventListener('mousedown', (event) => event.stopPropagation());
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    onChoose(mark.id, button);
  });
  return button;
}

/** Takes the highlights off the view. */
export function clearMarkLayers() {
  removeLayer('marks');
  removeLayer('markers');
}

/**
 * Draws `marks` (the open document's, any page) on the pages whose text is
 * shown; `onChoose(id, handle)` hears a click on a handle.
 */
export function drawMarks(marks, onChoose) {
  clearMarkLayers();
  if (!reader.pdfDoc) return;
  const byPage = new Map();
  for (const mark of marks) {
    if (mark.lost || mark.quads.length === 0) continue;
    if (!byPage.has(mark.page)) byPage.set(mark.page, []);
    byPage.get(mark.page).push(mark);
  }
  const tints = [];
  const handles = [];
  for (const layer of shownTextLayers()) {
    const onPage = byPage.get(layer.n);
    if (!onPage) continue;
    const toView = toViewOf(layer.viewport);
    const tint = pageBox(layer, 'page-marks');
    tint.region.setAttribute('aria-hidden', 'true');
    const marked = pageBox(layer, 'page-markers');
    marked.region.setAttribute('role', 'group');
    marked.region.setAttribute('aria-label', t('markGroupLabel', { page: layer.n }));
    for (const mark of onPage) {
      tint.inner.append(tintBoxes(mark, toView));
      marked.inner.append(handle(mark, toView, onChoose));
    }
    tints.push(tint.region);
    handles.push(marked.region);
  }
  if (tints.length) addLayer('marks', ...tints);
  if (handles.length) addLayer('markers', ...handles);
}
