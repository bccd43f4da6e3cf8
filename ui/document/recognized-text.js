// Recognised words as a page's text, pure. The host gives the words found on
// a picture of the page (boxes in the picture's pixels, a line number each);
// here they become text content as PDF.js gives it for a page with text of
// its own, in the page's coordinates, so that the text layer, find, its
// marks, selection and copying treat a scanned page like any other. Each
// line's words share the line's height, so that a selection runs evenly; a
// word carries the space after it up to the next word of its line, and the
// last word of a line ends it.

/** The font every recognised word is laid out in: its ascent puts the line's top at the box's top. */
const RECOGNIZED_FONT = 'recognized';
const RECOGNIZED_STYLES = Object.freeze({
  [RECOGNIZED_FONT]: Object.freeze({ fontFamily: 'sans-serif', ascent: 0.8, descent: -0.2, vertical: false }),
});
const ASCENT = RECOGNIZED_STYLES[RECOGNIZED_FONT].ascent;

function linesOf(words) {
  const lines = new Map();
  for (const word of words) {
    if (typeof word?.text !== 'string' || !word.text.trim()) continue;
    if (!lines.has(word.line)) lines.set(word.line, []);
    lines.get(word.line).push(word);
  }
  return [...lines.values()];
}

const minus = (a, b) => [a[0] - b[0], a[1] - b[1]];
const length = (v) => Math.hypot(v[0], v[1]);

/**
 * Text content (`{ items, styles }`) of recognised `words` ([{ text, x, y, w,
 * h, line }], picture pixels). `toPage(x, y)` maps a point of the picture to
 * the page's coordinates (PDF.js's `viewport.convertToPdfPoint` of the
 * viewport the picture was drawn at).
 */
export function recognizedContent(words, toPage) {
  const items = [];
  for (const line of linesOf(words)) {
    const top = Math.min(...line.map((word) => word.y));
    const height = Math.max(...line.map((word) => word.y + word.h)) - top;
    const baseline = top + ASCENT * height;
    line.forEach((word, i) => {
      const next = line[i + 1];
      const right = next && next.x > word.x + word.w ? next.x : word.x + word.w;
      const origin = toPage(word.x, baseline);
      const along = minus(toPage(right, baseline), origin);
      const up = minus(toPage(word.x, baseline - height), origin);
      const width = length(along);
      const size = length(up);
      if (!(width > 0) || !(size > 0)) return;
      items.push({
        str: next ? `${word.text} ` : word.text,
        dir: 'ltr',
        width,
        height: size,
        transform: [(along[0] / width) * size, (along[1] / width) * size, up[0], up[1], origin[0], origin[1]],
        fontName: RECOGNIZED_FONT,
        hasEOL: !next,
      });
    });
  }
  return { items, styles: { ...RECOGNIZED_STYLES } };
}

// Chinese and Japanese text runs on without spaces: its own punctuation parts it.
const TOKEN = /[^\s\u3000-\u303f\uff00-\uffef]+/gu;
const WORDLIKE = /^[\p{P}\p{S}]*[\p{L}\p{M}\p{N}]+(?:['’\-.][\p{L}\p{M}\p{N}]+)*[\p{P}\p{S}]*$/u;
// A page with fewer letters than this has no text worth reading.
const FEW_LETTERS = 4;

/**
 * Whether a page's own search text reads as text: enough letters, and most
 * of its pieces words (an invisible layer a bad scanner laid down is mostly
 * runs of stray signs).
 */
export function readsAsText(searchText) {
  const letters = searchText.match(/\p{L}/gu)?.length ?? 0;
  if (letters < FEW_LETTERS) return false;
  const tokens = searchText.match(TOKEN) ?? [];
  const words = tokens.filter((token) => WORDLIKE.test(token)).length;
  return words >= tokens.length * 0.6;
}
