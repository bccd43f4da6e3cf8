// Selecting the page's text: the selection keeps to the text under the
// pointer, copies as plain text, selects the page(s) on screen with Ctrl+A
// and is cleared when the view leaves.
import { el } from '../base/dom.js';
import { copyText } from '../document/search-text.js';
import { layerElements, onSurface } from '../surface/page-surface.js';

const DRAG_DISTANCE = 5;
let pressedAt = null;

const textLayers = () => layerElements('text').flatMap((region) => [...region.querySelectorAll('.textLayer')]);

// Outside Firefox, a selection whose end lies over blank space jumps to the
// start of the page. An element that fills the layer behind the text and sits
// right after the selection's moving end keeps it where the pointer is.
function endOfContent(layer) {
  let end = layer.querySelector(':scope .endOfContent');
  if (!end) {
    end = document.createElement('div');
    end.className = 'endOfContent';
    layer.append(end);
  }
  return end;
}

function resetLayer(layer) {
  layer.classList.remove('selecting');
  const end = endOfContent(layer);
  if (end.parentNode !== layer || end !== layer.lastChild) layer.append(end);
}

let previousRange = null;

function onSelectionChange() {
  const layers = textLayers();
  if (layers.length === 0) return;
  const selection = document.getSelection();
  if (!selection || selection.rangeCount === 0) {
    layers.forEach(resetLayer);
    previousRange = null;
    return;
  }
  const range = selection.getRangeAt(0);
  for (const layer of layers) {
    if (range.intersectsNode(layer)) layer.classList.add('selecting');
    else resetLayer(layer);
  }
  const movingStart =
    previousRange &&
    (range.compareBoundaryPoints(Range.END_TO_END, previousRange) === 0 ||
      range.compareBoundaryPoints(Range.START_TO_END, previousRange) === 0);
  let anchor = movingStart ? range.startContainer : range.endContainer;
  if (anchor.nodeType === Node.TEXT_NODE) anchor = anchor.parentNode;
  if (!movingStart && range.endOffset === 0) {
    do {
      while (anchor && !anchor.previousSibling) anchor = anchor.parentNode;
      anchor = anchor?.previousSibling ?? null;
    } while (anchor && !anchor.childNodes.length);
  }
  // Within a text span's own inner spans (its characters, find's marks), the span itself.
  const element = anchor?.nodeType === Node.TEXT_NODE ? anchor.parentElement : anchor;
  const textSpan = element?.closest?.('.textLayer [role="presentation"]');
  if (textSpan) anchor = textSpan;
  const layer = anchor?.parentElement?.closest('.textLayer');
  if (layer && anchor.parentElement) {
    anchor.parentElement.insertBefore(endOfContent(layer), movingStart ? anchor : anchor.nextSibling);
  }
  previousRange = range.cloneRange();
}

function onPointerDown(event) {
  pressedAt = { x: event.clientX, y: event.clientY };
  const layer = event.target.closest?.('.textLayer');
  if (layer) layer.classList.add('selecting');
  // A press beside the text lets go of the selection, as a press on text does.
  else clearPageSelection();
}

function onPointerUp() {
  textLayers().forEach(resetLayer);
}

/** Whether the selection lies in the page's text. */
function selectionOnPage() {
  const selection = document.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return false;
  return onSurface(selection.getRangeAt(0).commonAncestorContainer);
}

function onCopy(event) {
  if (!selectionOnPage()) return;
  event.clipboardData.setData('text/plain', copyText(document.getSelection().toString()));
  event.preventDefault();
}

/**
 * Whether a click ends a drag or a selection rather than asking for a turn
 * or a zone: the pointer moved since the press, or text is selected.
 */
export function clickWasSelection(event) {
  const moved = pressedAt && Math.hypot(event.clientX - pressedAt.x, event.clientY - pressedAt.y) > DRAG_DISTANCE;
  return Boolean(moved) || selectionOnPage();
}

/** Selects the text of the page(s) on screen. */
export function selectShownText() {
  const layers = textLayers();
  if (layers.length === 0) return;
  const range = document.createRange();
  const last = layers[layers.length - 1];
  range.setStart(layers[0], 0);
  range.setEnd(last, last.childNodes.length);
  const selection = document.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
}

/** Copies the selection of the page's text, the way Ctrl+C does. */
export function copySelection() {
  if (selectionOnPage()) document.execCommand('copy');
}

/** Clears a selection of the page's text (a turn, a show). */
export function clearPageSelection() {
  if (selectionOnPage()) document.getSelection().removeAllRanges();
}

export function bindSelection() {
  document.addEventListener('selectionchange', onSelectionChange);
  document.addEventListener('copy', onCopy);
  el('stage').addEventListener('mousedown', onPointerDown);
  window.addEventListener('mouseup', onPointerUp);
  window.addEventListener('blur', onPointerUp);
}
