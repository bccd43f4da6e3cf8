// The mark of the sentence being read: a calm tint with an underline over its
// glyphs, on the page surface's 'speech' layer, one box per line the sentence
// covers on each shown page. The boxes come from the text layer's own spans
// (a DOM range over the sentence's part of each), measured in the page's text
// region, so they follow zoom, spreads, zone zoom and the turned interface.
import { reader } from '../base/reader.js';
import { addLayer, removeLayer } from '../surface/page-surface.js';
import { shownTextLayers } from '../text/text-layer.js';

let marked = null; // the sentence's pieces: [{ page, item, from, to }]

// The text node and offset at `offset` characters into `div` (find may have wrapped parts of it).
function pointIn(div, offset) {
  const walker = document.createTreeWalker(div, NodeFilter.SHOW_TEXT);
  let left = offset;
  let last = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (left <= node.length) return [node, left];
    left -= node.length;
    last = node;
  }
  return last ? [last, last.length] : null;
}

// A box of the screen (client pixels) in the region's own pixels: the whole
// interface may be turned a quarter either way.
function toRegion(box, area, scale) {
  const turn = reader.rotation;
  let x;
  let y;
  let width;
  let height;
  if (turn === 90) {
    [x, y, width, height] = [box.top - area.top, area.right - box.right, box.height, box.width];
  } else if (turn === 270) {
    [x, y, width, height] = [area.bottom - box.bottom, box.left - area.left, box.height, box.width];
  } else [x, y, width, height] = [box.left - area.left, box.top - area.top, box.width, box.height];
  return { x: x / scale, y: y / scale, width: width / scale, height: height / scale };
}

// The sentence's boxes on one shown page, merged into one a line.
function boxesOn(layer, pieces) {
  const region = layer.region;
  const area = region.getBoundingClientRect();
  const across = reader.rotation === 0 ? area.width : area.height;
  const scale = region.offsetWidth > 0 ? across / region.offsetWidth : 1;
  const lines = [];
  for (const piece of pieces) {
    const div = layer.textLayer.textDivs[piece.item];
    if (!div) continue;
    const start = pointIn(div, piece.from);
    const end = pointIn(div, piece.to);
    if (!start || !end) continue;
    const range = document.createRange();
    range.setStart(...start);
    range.setEnd(...end);
    for (const rect of range.getClientRects()) {
      if (rect.width < 1 || rect.height < 1) continue;
      const box = toRegion(rect, area, scale);
      const line = lines.find((l) => Math.abs(l.y + l.height / 2 - (box.y + box.height / 2)) < box.height / 2);
      if (line) {
        const right = Math.max(line.x + line.width, box.x + box.width);
        line.x = Math.min(line.x, box.x);
        line.width = right - line.x;
        line.y = Math.min(line.y, box.y);
        line.height = Math.max(line.height, box.height);
      } else lines.push(box);
    }
  }
  return lines;
}

function draw() {
  removeLayer('speech');
  if (!marked) return;
  const overlays = [];
  for (const layer of shownTextLayers()) {
    const pieces = marked.filter((piece) => piece.page === layer.n);
    if (!pieces.length) continue;
    const overlay = document.createElement('div');
    overlay.className = 'speech-marks';
    overlay.dataset.page = String(layer.n);
    const region = layer.region;
    overlay.style.left = `${region.offsetLeft}px`;
    overlay.style.top = `${region.offsetTop}px`;
    overlay.style.width = `${region.offsetWidth}px`;
    overlay.style.height = `${region.offsetHeight}px`;
    for (const box of boxesOn(layer, pieces)) {
      const mark = document.createElement('div');
      mark.className = 'speech-mark';
      mark.style.left = `${box.x}px`;
      mark.style.top = `${box.y}px`;
      mark.style.width = `${box.width}px`;
      mark.style.height = `${box.height}px`;
      overlay.append(mark);
    }
    overlays.push(overlay);
  }
  if (overlays.length) addLayer('speech', ...overlays);
}

/** Marks the sentence with these pieces on the shown pages (and on pages shown later); null clears. */
export function markSentence(pieces) {
  marked = pieces;
  draw();
}

/** Draws the mark again over the text layers just built (a turn, a zoom, another view). */
export const redrawSentenceMark = draw;

/** The pages the mark is drawn on now, and its boxes there, in the region's pixels. */
export const shownMarks = () =>
  [...document.querySelectorAll('[data-layer="speech"]')].map((overlay) => ({
    page: Number(overlay.dataset.page),
    boxes: [...overlay.children].map((mark) => mark.getBoundingClientRect().toJSON()),
  }));
