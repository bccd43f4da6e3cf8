// Lays the characters of a built text layer where the page draws their
// glyphs: each character of a span whose font's widths account for it gets
// its own inline span (not positioned: the engine's cost for those grows
// with their square) whose letter-spacing turns the stand-in's advance, as
// measured in this engine at the span's size, into the glyph's
// (glyph-advances.js). The span then needs no stretching, so a
// DOM range over any run of its characters, find's marks and the selection
// cover what the page drew. The text, its order and what a copy gives stay
// as they were: the same characters, one after another.
import { advanceTable, itemAdvances } from './glyph-advances.js';

// Class of a character's own span within a text span.
const GLYPH_CLASS = 'glyph';
// Characters a page gets spans of at most (a dense page of a paper holds
// about 8,000; each costs some 15 µs to lay out); the rest keep the stand-in's places.
const GLYPH_LIMIT = 12000;
// Stand-in sizes whose advances are kept at most (a few per page are usual).
const KEPT_SIZES = 64;

// loaded font → its advance table (or null)
const tables = new WeakMap();
// "family|size" → char → the stand-in's advance in CSS pixels, as the
// engine lays it out (at small sizes it rounds advances to whole pixels, so
// a canvas's exact measure would not do)
const standIns = new Map();

function tableOf(font) {
  if (!tables.has(font)) {
    tables.set(font, advanceTable(font));
    // The widths are read: the font program itself (kept with them) is no longer needed once the face is loaded.
    font.clearData?.();
  }
  return tables.get(font);
}

function loadedFont(fonts, name) {
  if (!name || !fonts.has(name)) return null;
  const font = fonts.get(name);
  return font && typeof font === 'object' && !(font instanceof Error) ? font : null;
}

// Measures the stand-in advances the spans to be laid need and lacks, in one
// layout: a hidden line of the characters for each family and size.
function measureStandIns(needs) {
  const lines = [];
  for (const [key, { family, size, chars }] of needs) {
    const known = standIns.get(key) ?? new Map();
    standIns.set(key, known);
    const missing = [...chars].filter((char) => !known.has(char));
    if (missing.length === 0) continue;
    const line = document.createElement('div');
    line.style.cssText = `position:absolute;visibility:hidden;white-space:pre;letter-spacing:normal;font-kerning:none;font-family:${family};font-size:${size}px`;
    const spans = missing.map((char) => {
      const span = document.createElement('span');
      span.textContent = char;
      return span;
    });
    line.append(...spans);
    lines.push({ line, spans, missing, known });
  }
  if (lines.length === 0) return;
  document.body.append(...lines.map(({ line }) => line));
  for (const { spans, missing, known } of lines)
    spans.forEach((span, i) => known.set(missing[i], span.getBoundingClientRect().width));
  for (const { line } of lines) line.remove();
  while (standIns.size > KEPT_SIZES) standIns.delete(standIns.keys().next().value);
}

function layOut({ div, advances, key, size }) {
  const known = standIns.get(key);
  const spans = advances.map(({ char, advance }) => {
    const span = document.createElement('span');
    span.className = GLYPH_CLASS;
    span.textContent = char;
    const spacing = advance * size - known.get(char);
    if (Math.abs(spacing) > 1e-3) span.style.letterSpacing = `${spacing.toFixed(3)}px`;
    return span;
  });
  div.replaceChildren(...spans);
  // The characters now add up to the item's width at the span's font size.
  div.style.setProperty('--scale-x', '1');
}

/**
 * Lays out the spans of `textLayer` (a rendered PDF.js TextLayer in
 * `container`, at `scale` CSS pixels a point) built from `items` with the
 * glyph advances of their fonts, found among `fonts` (the page's
 * `commonObjs`); `styles` are the text content's styles. A span whose font
 * is not loaded, is written vertically or cannot account for its text keeps
 * its stand-in layout. Returns how many characters were laid.
 */
export function layGlyphs({ textLayer, container, scale, items, styles, fonts }) {
  const texts = items.filter((item) => typeof item.str === 'string');
  const minimum = Number(container.style.getPropertyValue('--min-font-size')) || 1;
  const laid = [];
  const needs = new Map();
  let count = 0;
  textLayer.textDivs.forEach((div, index) => {
    const item = texts[index];
    if (!item || item.str === '' || styles[item.fontName]?.vertical) return;
    if (count + item.str.length > GLYPH_LIMIT) return;
    const font = loadedFont(fonts, item.fontName);
    const advances = font && itemAdvances(item, tableOf(font));
    if (!advances) return;
    // The span's font size in CSS pixels, as the layer's style rule works it out.
    const height = Number(div.style.getPropertyValue('--font-height').replace('px', ''));
    const size = scale * minimum * height;
    const family = div.style.fontFamily;
    const key = `${family}|${size}`;
    if (!needs.has(key)) needs.set(key, { family, size, chars: new Set() });
    for (const { char } of advances) needs.get(key).chars.add(char);
    laid.push({ div, advances, key, size });
    count += advances.length;
  });
  measureStandIns(needs);
  for (const span of laid) layOut(span);
  return count;
}

/** The character spans of a laid-out text span, or null for a span that holds its text whole. */
export function glyphSpansOf(div) {
  const first = div.firstElementChild;
  return first?.classList.contains(GLYPH_CLASS) ? [...div.children] : null;
}
