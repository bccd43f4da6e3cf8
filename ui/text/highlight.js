// Find's marks on the shown text layers: every match on screen, the current
// one stronger. A mark wraps the matched part of a text span (its text, or
// the characters' own spans of a laid-out one); clearing puts the span's
// content back.
import { glyphSpansOf } from './glyph-spans.js';
import { shownTextLayers } from './text-layer.js';
import { layerElements } from '../surface/page-surface.js';

// Marks a page carries at most, the current match's always among them: a
// word found on each of a map's labels would otherwise make one per label.
const MARK_LIMIT = 1000;

// Spans that carry marks now, with what they held before: their text, or their characters' spans.
let marked = [];

export function clearHighlights() {
  for (const { div, text, glyphs } of marked) {
    if (glyphs) div.replaceChildren(...glyphs);
    else div.textContent = text;
  }
  marked = [];
}

// Offsets in the items' strings laid end to end → [item, offset].
function itemAt(starts, raw) {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (starts[mid] <= raw) low = mid;
    else high = mid - 1;
  }
  return [low, raw - starts[low]];
}

// The raw offsets [from, to) a match of `length` units at `at` covers, or null.
function rawSpan(map, at, length) {
  let from = -1;
  let to = -1;
  for (let i = at; i < at + length; i += 1) {
    if (map[i] < 0) continue;
    if (from < 0) from = map[i];
    to = map[i] + 1;
  }
  return from < 0 ? null : [from, Math.max(to, from + 1)];
}

function pieces(layer, starts, at, length, current) {
  const span = rawSpan(layer.searchText.map, at, length);
  if (!span) return [];
  const [fromItem, fromOffset] = itemAt(starts, span[0]);
  const [toItem, toOffset] = itemAt(starts, span[1] - 1);
  const found = [];
  for (let item = fromItem; item <= toItem; item += 1) {
    const text = layer.textLayer.textContentItemsStr[item] ?? '';
    const from = item === fromItem ? fromOffset : 0;
    const to = item === toItem ? toOffset + 1 : text.length;
    if (to > from) found.push({ item, from, to, current });
  }
  return found;
}

function markElement(current) {
  const mark = document.createElement('span');
  mark.className = current ? 'highlight selected' : 'highlight';
  return mark;
}

// `parts` in order, none overlapping one before it.
function orderedParts(parts) {
  const ordered = [];
  let at = 0;
  for (const part of parts.sort((a, b) => a.from - b.from)) {
    if (part.from < at) continue;
    ordered.push(part);
    at = part.to;
  }
  return ordered;
}

function markText(div, text, parts) {
  const nodes = [];
  let at = 0;
  for (const { from, to, current } of parts) {
    if (from > at) nodes.push(document.createTextNode(text.slice(at, from)));
    const mark = markElement(current);
    mark.textContent = text.slice(from, to);
    nodes.push(mark);
    at = to;
  }
  if (at < text.length) nodes.push(document.createTextNode(text.slice(at)));
  div.replaceChildren(...nodes);
}

// A laid-out span's characters keep their own spans: a mark gathers those it covers.
function markGlyphs(div, glyphs, parts) {
  const nodes = [];
  let at = 0;
  let part = 0;
  let mark = null;
  for (const glyph of glyphs) {
    while (part < parts.length && parts[part].to <= at) {
      part += 1;
      mark = null;
    }
    const inside = part < parts.length && parts[part].from <= at;
    if (inside) {
      if (!mark) {
        mark = markElement(parts[part].current);
        nodes.push(mark);
      }
      mark.append(glyph);
    } else nodes.push(glyph);
    at += glyph.textContent.length;
  }
  div.replaceChildren(...nodes);
}

function markSpan(div, text, parts) {
  const glyphs = glyphSpansOf(div);
  if (glyphs) markGlyphs(div, glyphs, orderedParts(parts));
  else markText(div, text, orderedParts(parts));
  marked.push({ div, text, glyphs });
}

/**
 * Marks the matches on the shown layers. `matchesOf(layer)` gives a layer's
 * match starts in its search text, `length` the match length, `current`
 * ({ page, index }) the current match. Returns the current match's first mark.
 */
export function highlightShown(matchesOf, length, current) {
  clearHighlights();
  for (const layer of shownTextLayers()) {
    const strings = layer.textLayer.textContentItemsStr;
    const starts = [];
    let total = 0;
    for (const text of strings) {
      starts.push(total);
      total += text.length;
    }
    const byItem = new Map();
    matchesOf(layer).forEach((at, index) => {
      const isCurrent = current?.page === layer.n && current.index === index;
      if (index >= MARK_LIMIT && !isCurrent) return;
      for (const part of pieces(layer, starts, at, length, isCurrent)) {
        if (!byItem.has(part.item)) byItem.set(part.item, []);
        byItem.get(part.item).push(part);
      }
    });
    for (const [item, parts] of byItem) {
      const div = layer.textLayer.textDivs[item];
      if (div) markSpan(div, strings[item], parts);
    }
  }
  return (
    layerElements('text')
      .map((region) => region.querySelector('.highlight.selected'))
      .find(Boolean) ?? null
  );
}
