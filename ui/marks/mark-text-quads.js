// Quads over a stretch of a page's text from its text items, pure: where a
// highlight found again in a new version of its file lies, before any text
// layer of that page is on screen. The page's text is its items' strings laid
// end to end (as its text layer holds them); within an item its characters
// share its width evenly, across its font's ascent and descent.

const DEFAULT_ASCENT = 0.8;
const DEFAULT_DESCENT = -0.2;

const round = (v) => Math.round(v * 100) / 100;

function quadOf(item, style, from, to) {
  const [a, b, c, d, e, f] = item.transform;
  const size = Math.hypot(c, d) || item.height || 1;
  const alongLength = Math.hypot(a, b) || 1;
  const [ux, uy] = [a / alongLength, b / alongLength];
  const [vx, vy] = [c / size || -uy, d / size || ux];
  const length = item.str.length || 1;
  const x1 = (item.width * from) / length;
  const x2 = (item.width * to) / length;
  const top = size * (Number.isFinite(style?.ascent) ? style.ascent : DEFAULT_ASCENT);
  const bottom = size * (Number.isFinite(style?.descent) && style.descent < 0 ? style.descent : DEFAULT_DESCENT);
  const point = (u, v) => [round(e + ux * u + vx * v), round(f + uy * u + vy * v)];
  return [...point(x1, top), ...point(x2, top), ...point(x1, bottom), ...point(x2, bottom)];
}

/**
 * The quads (user space; upper left, upper right, lower left, lower right)
 * over the characters [start, end) of the text made of `items` (PDF.js text
 * items: str, transform, width, height, fontName), one per item touched;
 * `styles` are PDF.js's font styles by name (ascent, descent).
 */
export function textQuads(items, styles, start, end) {
  const quads = [];
  let at = 0;
  for (const item of items) {
    const from = Math.max(start, at);
    const to = Math.min(end, at + item.str.length);
    if (to > from && item.str.slice(from - at, to - at).trim() !== '')
      quads.push(quadOf(item, styles?.[item.fontName], from - at, to - at));
    at += item.str.length;
    if (at >= end) break;
  }
  return quads;
}

/** The text a page's items make, as its text layer holds it. */
export const itemsText = (items) => items.map((item) => item.str).join('');
