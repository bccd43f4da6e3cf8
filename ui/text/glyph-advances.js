// Where each character of a text item lies along its line, from the advances
// of the glyphs the page draws rather than from the stand-in font a text
// layer sets it in: a text span scaled to the item's width is right at both
// ends, but a stand-in whose letters are wider or narrower in other
// proportions puts every place inside it off, by several pixels over a line.
//
// The item knows its string and total width only. The font (PDF.js's loaded
// font with its extra properties) gives each character's glyph width; the
// spaces in an item's string are mostly gaps the text extraction saw between
// glyphs rather than glyphs, so what the glyphs leave of the width is shared
// among them. An item whose glyphs the font cannot account for gets no
// advances, and keeps the stand-in's places.

// Glyph widths are in thousandths of the text size unless the font says otherwise.
const DEFAULT_GLYPH_UNIT = 0.001;
// The glyphs of an item without spaces must make up its width to this share:
// beyond, the widths do not describe what the page drew.
const WIDTH_TOLERANCE = 0.15;
// A gap between glyphs of an item is at most this many text sizes (PDF.js
// starts a new item past 0.6); an item of spaces alone is one gap of any width.
const LARGEST_GAP = 1.5;

const isSpace = (char) => /^\s$/u.test(char);
const isZeroWidthMark = (char) => /^\p{Mn}$/u.test(char);

function codeToUnicode(toUnicode, visit) {
  if (!toUnicode) return;
  if (Number.isInteger(toUnicode.firstChar) && Number.isInteger(toUnicode.lastChar)) {
    for (let code = toUnicode.firstChar; code <= toUnicode.lastChar; code += 1) visit(code, String.fromCharCode(code));
    return;
  }
  const map = toUnicode._map ?? toUnicode;
  for (const key in map) {
    const unicode = map[key];
    if (typeof unicode === 'string' && unicode !== '') visit(Number(key), unicode);
  }
}

/**
 * The advance of each character a font's glyphs stand for, in text sizes:
 * `{ single: Map(char → advance), multiple: Map(first char → [[string,
 * advance]]) }` (longest strings first: glyphs such as ligatures that stand
 * for several characters), or
 * null when the font carries no widths. `font` holds PDF.js's `widths`,
 * `defaultWidth`, `toUnicode`, `cMap`, `composite` and `fontMatrix`.
 */
export function advanceTable(font) {
  if (!font?.widths || typeof font.widths !== 'object') return null;
  const unit = Math.abs(font.fontMatrix?.[0] ?? DEFAULT_GLYPH_UNIT) || DEFAULT_GLYPH_UNIT;
  const defaultWidth = Number.isFinite(font.defaultWidth) ? font.defaultWidth : 0;
  const cids = font.composite ? font.cMap?._map : null;
  const single = new Map();
  const multiple = new Map();
  codeToUnicode(font.toUnicode, (code, unicode) => {
    const cid = cids?.[code];
    const widthCode = typeof cid === 'number' ? cid : code;
    const width = font.widths[widthCode];
    const advance = (typeof width === 'number' ? width : defaultWidth) * unit;
    const chars = [...unicode];
    const table = chars.length === 1 ? single : multiple;
    if (!table.has(unicode)) table.set(unicode, advance);
  });
  if (single.size === 0 && multiple.size === 0) return null;
  // Indexed by their first character, longest first.
  const byFirst = new Map();
  for (const entry of [...multiple].sort((x, y) => y[0].length - x[0].length)) {
    const first = String.fromCodePoint(entry[0].codePointAt(0));
    if (!byFirst.has(first)) byFirst.set(first, []);
    byFirst.get(first).push(entry);
  }
  return { single, multiple: byFirst };
}

// The item's characters (code points) with their glyph advances in text
// sizes, null for spaces; or null when a character has no glyph in the table.
function glyphRun(str, table) {
  const run = [];
  let at = 0;
  while (at < str.length) {
    const char = String.fromCodePoint(str.codePointAt(at));
    const many = table.multiple.get(char)?.find(([text]) => str.startsWith(text, at));
    if (many) {
      const chars = [...many[0]];
      for (const part of chars) run.push({ char: part, advance: many[1] / chars.length });
      at += many[0].length;
      continue;
    }
    at += char.length;
    if (isSpace(char)) run.push({ char, advance: null });
    else if (isZeroWidthMark(char)) run.push({ char, advance: table.single.get(char) ?? 0 });
    else if (table.single.has(char)) run.push({ char, advance: table.single.get(char) });
    else return null;
  }
  return run;
}

/**
 * Each character (code point) of a horizontal, left-to-right text item with
 * its advance along the line, in text sizes (the item's font height), the
 * advances adding up to the item's width: `[{ char, advance }]`, or null
 * when `table` cannot account for the item.
 */
export function itemAdvances(item, table) {
  if (!table || typeof item.str !== 'string' || item.str === '' || item.dir === 'rtl') return null;
  const [a, b, c, d] = item.transform;
  const size = Math.hypot(c, d);
  const across = Math.hypot(a, b);
  if (!(size > 0) || !(across > 0) || !(item.width > 0)) return null;
  const run = glyphRun(item.str, table);
  if (!run) return null;
  // In text sizes: the item's width, and what its glyphs take of it.
  const width = item.width / size;
  const stretch = across / size;
  let glyphs = 0;
  let spaces = 0;
  for (const { advance } of run) {
    if (advance === null) spaces += 1;
    else glyphs += advance * stretch;
  }
  const rest = width - glyphs;
  if (spaces > 0 && rest >= 0) {
    const gap = rest / spaces;
    if (glyphs > 0 && gap > LARGEST_GAP) return null;
    return run.map(({ char, advance }) => ({ char, advance: advance === null ? gap : advance * stretch }));
  }
  if (glyphs <= 0 || Math.abs(rest) > width * WIDTH_TOLERANCE) return null;
  // Glyphs drawn closer or wider than their widths (kerning, character spacing): scaled to fit.
  const fit = width / glyphs;
  return run.map(({ char, advance }) => ({ char, advance: advance === null ? 0 : advance * stretch * fit }));
}
