// The marks in a page's lines that point elsewhere without a link, pure: a
// raised number (a footnote or endnote marker) and citations, "[12]" (each
// number of "[3, 5–7]" its own mark) or "(Smith 2019)" (each of
// "(Smith and Jones 2019a; Lee 2020)"). Each mark carries its box in PDF units.

const NOTE_NUMBER = /^\s*(\d{1,3})[,.]?\s*$/;
const BRACKETS = /\[(\d{1,4}(?:\s*[-–,;]\s*\d{1,4})*)\]/g;
const PARENS = /\(([^()]{4,240})\)/g;
const NAME = "\\p{Lu}[\\p{L}'’-]+";
const AUTHOR_YEAR = new RegExp(
  `^(?:(?:see|e\\.g\\.|cf\\.|also)\\s+)*(${NAME})(?:(?:,\\s*|\\s+)(?:and|&)\\s+(${NAME})|\\s+et\\s+al\\.?)?,?\\s+((?:1[5-9]|20)\\d\\d[a-z]?)$`,
  'u',
);

// The x of the character at `index` of a line's text: pieces are read as set in even steps.
function xAt(line, index) {
  const p = line.pieces.find((candidate) => index >= candidate.start && index <= candidate.end) ?? line.pieces.at(-1);
  const share = p.end > p.start ? (Math.min(index, p.end) - p.start) / (p.end - p.start) : 0;
  return p.x + (p.right - p.x) * share;
}

const spanBox = (line, start, end) => ({
  left: xAt(line, start),
  right: xAt(line, end),
  top: line.baseline + 0.8 * line.size,
  bottom: line.baseline - 0.25 * line.size,
});

// A raised number after a digit, a lone letter or a closing bracket is a
// power (10², x², (a + b)²), no note marker.
const BEFORE_POWER = /(?:\d|(?:^|[^\p{L}])\p{L}|[)\]])\s*$/u;

function noteMarks(line) {
  return line.pieces
    .filter((p, i) => p.raised && i > 0 && NOTE_NUMBER.test(p.str) && !BEFORE_POWER.test(line.text.slice(0, p.start)))
    .map((p) => ({
      kind: 'note',
      number: Number(NOTE_NUMBER.exec(p.str)[1]),
      label: p.str.trim(),
      line,
      box: { left: p.x, right: p.right, top: p.y + 0.8 * p.size, bottom: p.y - 0.25 * p.size },
    }));
}

function numberMarks(line) {
  const marks = [];
  for (const match of line.text.matchAll(BRACKETS)) {
    const inner = match.index + 1;
    for (const number of match[1].matchAll(/\d+/g)) {
      const start = inner + number.index;
      const box = spanBox(line, start, start + number[0].length);
      marks.push({ kind: 'cite', number: Number(number[0]), label: `[${number[0]}]`, line, box });
    }
  }
  return marks;
}

function authorMarks(line) {
  const marks = [];
  for (const match of line.text.matchAll(PARENS)) {
    let at = match.index + 1;
    for (const part of match[1].split(';')) {
      const lead = part.length - part.trimStart().length;
      const text = part.trim();
      const found = AUTHOR_YEAR.exec(text);
      if (found) {
        const start = at + lead;
        marks.push({
          kind: 'cite',
          author: found[1],
          coauthor: found[2] ?? null,
          year: found[3],
          label: text,
          line,
          box: spanBox(line, start, start + text.length),
        });
      }
      at += part.length + 1;
    }
  }
  return marks;
}

/** The marks of a page's lines (text-lines.js), in reading order. */
export function pageMarks(lines) {
  return lines.flatMap((line) => [...noteMarks(line), ...numberMarks(line), ...authorMarks(line)]);
}
