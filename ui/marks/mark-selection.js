// The highlights a selection of the page's text makes: one a shown page it
// covers (in spread view a passage over both pages gives two), each with its
// quads from the selection's own boxes on that page's text layer, in the
// page's user space, and its words with their context from that layer's text.
import { reader } from '../base/reader.js';
import { shownTextLayers } from '../text/text-layer.js';
import { clientBoxesToQuads } from './mark-geometry.js';
import { quoteAround } from './mark-anchor.js';

/** The selection's range when it lies on the shown pages' text, else null. */
export function pageSelectionRange() {
  const selection = document.getSelection();
  if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
  const range = selection.getRangeAt(0);
  return shownTextLayers().some((layer) => range.intersectsNode(layer.region)) ? range : null;
}

// `range` cut to what lies inside `container`.
function clipTo(range, container) {
  const clip = document.createRange();
  clip.selectNodeContents(container);
  if (range.compareBoundaryPoints(Range.START_TO_START, clip) > 0)
    clip.setStart(range.startContainer, range.startOffset);
  if (range.compareBoundaryPoints(Range.END_TO_END, clip) < 0) clip.setEnd(range.endContainer, range.endOffset);
  return clip;
}

function textBefore(container, clip) {
  const before = document.createRange();
  before.setStart(container, 0);
  before.setEnd(clip.startContainer, clip.startOffset);
  return before.toString().length;
}

// The quads in user space of `range`'s boxes on the shown page `layer`.
function quadsOf(layer, container, range) {
  return clientBoxesToQuads([...range.getClientRects()], {
    box: container.getBoundingClientRect(),
    rotation: reader.rotation,
    size: { width: layer.viewport.width, height: layer.viewport.height },
    toPdf: ([x, y]) => layer.viewport.convertToPdfPoint(x, y),
  });
}

// The range over the characters [start, end) of `container`'s text.
function rangeOver(container, start, end) {
  const range = document.createRange();
  const walker = document.createTreeWalker(container, NodeFilter.SHOW_TEXT);
  let at = 0;
  let started = false;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const length = node.data.length;
    if (!started && start <= at + length) {
      range.setStart(node, start - at);
      started = true;
    }
    if (started && end <= at + length) {
      range.setEnd(node, end - at);
      return range;
    }
    at += length;
  }
  return null;
}

/**
 * The quads of the characters [start, end) of page `page`'s text, from its
 * text layer on screen; null when that page's text is not shown or holds
 * fewer characters.
 */
export function shownTextQuads(page, start, end) {
  const layer = shownTextLayers().find((shown) => shown.n === page);
  const container = layer?.region.querySelector('.textLayer');
  const range = container && rangeOver(container, start, end);
  return range ? quadsOf(layer, container, range) : null;
}

/**
 * The parts of `range` on each shown page that hold text: { page, quads,
 * quote, prefix, suffix }, left page first. Parts that hold only white space
 * (a picture's selection) are left out.
 */
export function selectionParts(range) {
  const parts = [];
  for (const layer of shownTextLayers()) {
    const container = layer.region.querySelector('.textLayer');
    if (!container || !range.intersectsNode(container)) continue;
    const clip = clipTo(range, container);
    const whole = container.textContent;
    const start = textBefore(container, clip);
    const end = start + clip.toString().length;
    const words = quoteAround(whole, start, end);
    if (words.quote.trim() === '') continue;
    const quads = quadsOf(layer, container, clip);
    if (quads.length) parts.push({ page: layer.n, quads, ...words });
  }
  return parts;
}
