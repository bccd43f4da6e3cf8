// A page's text layout, pure: PDF.js text content items grouped into lines
// and lines into blocks (paragraphs, list or bibliography entries, notes,
// captions). In PDF units, y pointing up, as the items are. Only upright
// horizontal text takes part; turned text is left out.

// A line's top and bottom around its baseline, in its size.
const ASCENT = 0.8;
const DESCENT = 0.25;
// An item lower than this share of its line's size and raised above the
// line's baseline by at least RAISE of the size is set as a superscript.
const SMALL = 0.85;
const RAISE = 0.15;

const isText = (item) =>
  typeof item?.str === 'string' &&
  item.str.trim() !== '' &&
  Array.isArray(item.transform) &&
  Math.abs(item.transform[1]) < 1e-6 &&
  Math.abs(item.transform[2]) < 1e-6 &&
  item.transform[0] > 0 &&
  item.transform[3] > 0;

function piece(item) {
  const [, , , d, x, y] = item.transform;
  const size = item.height > 0 ? item.height : d;
  return { str: item.str, x, y, size, right: x + Math.max(0, item.width ?? 0), raised: false };
}

// Whether `next` continues `line`: on its baseline (a superscript lies higher
// but within its height) and just after it, not in another column.
function continues(line, next) {
  const size = Math.max(line.size, next.size);
  const gap = next.x - line.right;
  if (gap < -size || gap > 3 * size) return false;
  const top = Math.min(line.y + ASCENT * line.size, next.y + ASCENT * next.size);
  const bottom = Math.max(line.y - DESCENT * line.size, next.y - DESCENT * next.size);
  return top - bottom >= 0.5 * Math.min(line.size, next.size);
}

function lineText(pieces) {
  let text = '';
  let end = null;
  for (const p of pieces) {
    if (end !== null && p.x - end > 0.15 * p.size && !text.endsWith(' ') && !p.str.startsWith(' ')) text += ' ';
    const start = text.length;
    text += p.str;
    p.start = start;
    p.end = text.length;
    end = p.right;
  }
  return text;
}

// The line's size and baseline are those of the piece holding most of its characters.
function finishLine(pieces) {
  const main = pieces.reduce((best, p) => (p.str.length > best.str.length ? p : best));
  for (const p of pieces) p.raised = p.size < SMALL * main.size && p.y - main.y > RAISE * main.size;
  const left = Math.min(...pieces.map((p) => p.x));
  const right = Math.max(...pieces.map((p) => p.right));
  return {
    text: lineText(pieces),
    pieces,
    left,
    right,
    baseline: main.y,
    size: main.size,
    top: Math.max(...pieces.map((p) => p.y + ASCENT * p.size)),
    bottom: Math.min(...pieces.map((p) => p.y - DESCENT * p.size)),
  };
}

/**
 * The lines of a page from its text items, in the order the page gives its
 * text: `{ text, pieces, left, right, top, bottom, baseline, size }`, each
 * piece `{ str, x, y, size, right, raised, start, end }` (start and end: its
 * place in the line's text; raised: a superscript).
 */
export function textLines(items) {
  const lines = [];
  let current = null;
  for (const item of items ?? []) {
    if (!isText(item)) continue;
    const next = piece(item);
    if (current && continues(current, next)) {
      current.pieces.push(next);
      current.right = Math.max(current.right, next.right);
      if (next.str.length > current.mainLength) {
        Object.assign(current, { y: next.y, size: next.size, mainLength: next.str.length });
      }
      continue;
    }
    if (current) lines.push(finishLine(current.pieces));
    current = { pieces: [next], right: next.right, y: next.y, size: next.size, mainLength: next.str.length };
  }
  if (current) lines.push(finishLine(current.pieces));
  return lines;
}

// A line that opens an entry of a list: "[12] …", "12. …", "12) …", "12 The …", or a raised number.
const ENTRY_LABEL = /^\s*(\[\d{1,4}\]|\d{1,4}[.)]\s|\d{1,3}\s+\p{Lu})/u;
export const opensEntry = (line) => ENTRY_LABEL.test(line.text) || (line.pieces[0].raised && /^\d/.test(line.text));

const near = (a, b, size) => Math.abs(a - b) <= 0.5 * size;

// Whether `next` goes on with the block whose lines are `block` (last one last).
function sameBlock(block, next, pageRhythm) {
  const last = block[block.length - 1];
  const ratio = next.size / last.size;
  if (ratio < 0.8 || ratio > 1.25) return false;
  if (next.left > last.right || next.right < last.left) return false;
  const spacing = last.baseline - next.baseline;
  if (spacing < 0.5 * last.size) return false;
  const rhythm = block.length > 1 ? block[0].baseline - block[1].baseline : pageRhythm * last.size;
  if (spacing > Math.max(1.35 * rhythm, 1.1 * last.size) && spacing > 1.5 * last.size) return false;
  if (opensEntry(next)) return false;
  // An indented first line or a hanging indent: a line back at the first one's
  // indent, away from the others', opens the next paragraph or entry.
  if (block.length > 1) {
    const [first, second] = block;
    if (!near(first.left, second.left, first.size) && near(next.left, first.left, first.size)) return false;
  }
  return true;
}

// The page's usual line spacing in its lines' sizes: the median of those
// between one line and the next (1.3 where it has too few lines to tell).
function usualSpacing(lines) {
  const spacings = [];
  for (let i = 1; i < lines.length; i += 1) {
    const ratio = (lines[i - 1].baseline - lines[i].baseline) / lines[i - 1].size;
    if (ratio > 0.5 && ratio < 4) spacings.push(ratio);
  }
  if (spacings.length < 3) return 1.3;
  spacings.sort((a, b) => a - b);
  return spacings[Math.floor(spacings.length / 2)];
}

/** The lines grouped into blocks, each a list of lines top first, in the page's order. */
export function textBlocks(lines) {
  const rhythm = usualSpacing(lines);
  const blocks = [];
  for (const line of lines) {
    const block = blocks[blocks.length - 1];
    if (block && sameBlock(block, line, rhythm)) block.push(line);
    else blocks.push([line]);
  }
  return blocks;
}
