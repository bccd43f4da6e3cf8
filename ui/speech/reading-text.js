// The text of pages as a listener should hear it, from PDF.js text items:
// lines in reading order across columns; running heads, feet and page numbers
// left out (lines that repeat at the same place on a neighbouring page, digits
// aside); footnote markers (small raised digits and signs) left out; a word
// hyphenated at a line's or page's end joined; captions and footnotes held
// until the sentence they interrupt has ended. Pure: items in, lines out.
//
// Coordinates are PDF user space (y grows upwards), as the items carry them.

// Lines this close to the top or bottom may be running heads or feet (share of the page height).
const MARGIN_SHARE = 0.12;
// Two lines are at the same place when their baselines differ by at most this (points).
const SAME_PLACE = 3;
// A gap wider than this many font sizes between two items splits a line into two columns' parts.
const COLUMN_GAP = 1.6;
// A smaller, raised item of these characters is a note marker.
const MARKER = /^[\s\d*†‡§¶a-z,]{1,4}$/;
const SUPERSCRIPTS = /[\u00B9\u00B2\u00B3\u2070-\u2079]+/g;
// Smaller lines that start a caption, or a footnote (its number or sign first).
const CAPTION_WORD = /^(?:fig(?:ure)?|figs|table|tab|abb|tableau|tabla|figura|plate|chart)\.?\s*\d/i;
const NOTE_START = /^((?:\d{1,3}|[*†‡§])\s*)\S/;

// A caption at the body's size still names its figure or table first.
const CAPTION_START = /^(?:fig(?:ure)?|table|tableau|tabla|figura)\.?\s*\d+[.:]/i;

const sizeOf = (item) => Math.hypot(item.transform[2], item.transform[3]) || item.height || 1;

// Items of one page grouped in lines: [{ y, size, x0, x1, parts: [{ item, index }] }].
function pageLines(items) {
  const lines = [];
  items.forEach((item, index) => {
    if (!item.str || !item.transform) return;
    const y = item.transform[5];
    const x = item.transform[4];
    const size = sizeOf(item);
    const line = lines.find(
      (l) =>
        Math.abs(l.y - y) <= Math.max(l.size, size) * 0.5 && x >= l.x1 - size * 0.5 && x - l.x1 <= size * COLUMN_GAP,
    );
    const part = { item, index, x, y, size };
    if (line) {
      line.parts.push(part);
      line.x1 = Math.max(line.x1, x + item.width);
      if (size > line.size) {
        line.size = size;
        line.y = y;
      }
    } else {
      lines.push({ y, size, x0: x, x1: x + item.width, parts: [part] });
    }
  });
  return lines;
}

const lineText = (line) => line.parts.map((p) => p.item.str).join('');
// What a running head or page number has in common with its neighbours: its words, digits aside.
const placeKey = (text) => text.replace(/\d+/g, '#').replace(/\s+/g, ' ').trim().toLowerCase();
const isPageNumber = (text) => /^\s*[-–—]?\s*(\d{1,4}|[ivxlcdm]{1,7})\s*[-–—]?\s*$/i.test(text);

function inMargin(line, height) {
  return line.y > height * (1 - MARGIN_SHARE) || line.y < height * MARGIN_SHARE;
}

// Whether `line` of a page repeats at its place on one of the `others` (their lines).
function repeatsOn(line, others, height) {
  if (!inMargin(line, height)) return false;
  const key = placeKey(lineText(line));
  const number = isPageNumber(lineText(line));
  return others.some((lines) =>
    lines.some(
      (other) =>
        Math.abs(other.y - line.y) <= SAME_PLACE &&
        (placeKey(lineText(other)) === key || (number && isPageNumber(lineText(other)))),
    ),
  );
}

// The body text's size: the size carried by the most characters.
function bodySize(lines) {
  const weight = new Map();
  for (const line of lines)
    for (const part of line.parts) {
      const size = Math.round(part.size * 2) / 2;
      weight.set(size, (weight.get(size) ?? 0) + part.item.str.length);
    }
  let best = 0;
  let bestWeight = -1;
  for (const [size, w] of weight) if (w > bestWeight) [best, bestWeight] = [size, w];
  return best;
}

// Parts of a line that are note markers: smaller than the line and raised above its baseline.
function dropMarkers(line) {
  const main = line.parts.reduce((a, b) => (b.item.str.length > a.item.str.length ? b : a));
  line.parts = line.parts.filter(
    (p) => !(p.size < main.size * 0.8 && p.y > main.y + main.size * 0.15 && MARKER.test(p.item.str)),
  );
  return line.parts.length > 0;
}

// Lines in reading order: bands between full-width lines, each band's left
// column before its right one, top to bottom within a column.
function readingOrder(lines, width) {
  const middle = width / 2;
  const full = (l) => l.x0 < middle - 2 && l.x1 > middle + 2;
  const byTop = (a, b) => b.y - a.y || a.x0 - b.x0;
  const sorted = [...lines].sort(byTop);
  const ordered = [];
  let band = [];
  const flush = () => {
    ordered.push(...band.filter((l) => l.x1 <= middle + 2).sort(byTop));
    ordered.push(...band.filter((l) => l.x1 > middle + 2).sort(byTop));
    band = [];
  };
  for (const line of sorted) {
    if (full(line)) {
      flush();
      ordered.push(line);
    } else band.push(line);
  }
  flush();
  return ordered;
}

/**
 * The lines of page `index` of `pages` ([{ n, width, height, items }], the
 * page with its neighbours) as they should be read: [{ page, text, parts:
 * [{ item, str }], aside, heading }], `aside` 'caption' or 'note' for the
 * lines of captions and footnotes, else null; `heading` for larger lines.
 */
export function readingLines(pages, index) {
  const page = pages[index];
  const linesOf = pages.map((p) => pageLines(p.items));
  // Facing pages alternate heads; the page two away shares its place too.
  const others = [index - 1, index + 1, index - 2, index + 2]
    .filter((i) => i >= 0 && i < pages.length)
    .map((i) => linesOf[i]);
  const lines = linesOf[index].filter((line) => !repeatsOn(line, others, page.height) && dropMarkers(line));
  // The body's size over the neighbours too: a page of notes or captions is no body.
  const body = bodySize(linesOf.flat());
  let aside = null;
  let asideSize = 0;
  return readingOrder(lines, page.width).map((line) => {
    const text = lineText(line).trim();
    const smaller = line.size < body * 0.9;
    const caption = CAPTION_START.test(text) || (smaller && CAPTION_WORD.test(text));
    const note = !caption && smaller && NOTE_START.test(text);
    const startsAside = caption || note;
    // A caption's or footnote's later lines keep its size.
    const continues = !startsAside && smaller && aside !== null && Math.abs(line.size - asideSize) < 0.5;
    if (startsAside) {
      aside = caption ? 'caption' : 'note';
      asideSize = line.size;
    } else if (!continues) aside = null;
    return {
      page: page.n,
      parts: line.parts.map((p) => ({ item: p.index, str: p.item.str })),
      text,
      aside,
      startsAside,
      heading: !aside && line.size > body * 1.15,
      // A footnote's own number or sign is its marker, not read either.
      lead: note ? NOTE_START.exec(text)[1].length : 0,
    };
  });
}

// Appends a line's parts to `into` ({ text, origins }), joining a word
// hyphenated at the end of what is there, else with a space.
function appendLine(into, line) {
  let first = true;
  let lead = line.lead ?? 0;
  for (const part of line.parts) {
    let str = part.str;
    let skip = 0;
    if (lead > 0) {
      // The line's text was trimmed before its lead was measured.
      const spaces = str.length - str.trimStart().length;
      skip = Math.min(str.length, spaces + lead);
      lead -= skip - spaces;
      str = str.slice(skip);
      if (!str) continue;
    }
    if (first) {
      const more = str.length - str.trimStart().length;
      skip += more;
      str = str.slice(more);
      if (!str) continue;
      first = false;
      if (/\p{L}[-\u00AD]$/u.test(into.text) && /^\p{Ll}/u.test(str)) {
        into.text = into.text.slice(0, -1);
        into.origins.pop();
      } else if (into.text && !/\s$/.test(into.text)) {
        into.text += ' ';
        into.origins.push(null);
      }
    }
    const clean = str.replace(SUPERSCRIPTS, (m) => '\u0000'.repeat(m.length));
    for (let i = 0; i < clean.length; i += 1) {
      if (clean[i] === '\u0000') continue;
      into.text += clean[i];
      into.origins.push({ page: line.page, item: part.item, offset: skip + i });
    }
  }
}

/**
 * The prose of `lines` (from readingLines, pages one after another) as one
 * text with where each of its characters came from: { text, origins, asides }.
 * An origin is { page, item, offset } or null (a joining space), one a
 * character. Words hyphenated at a line's end are joined. Asides (captions,
 * footnotes) come apart, each { at, text, origins } with `at` the place in
 * the prose where it stood; captions are left out with `skipCaptions`.
 */
export function joinLines(lines, { skipCaptions = false } = {}) {
  const prose = { text: '', origins: [] };
  const asides = [];
  let aside = null;
  let afterHeading = false;
  for (const line of lines) {
    if (!line.aside) {
      aside = null;
      // A heading stands alone: a line break ends what comes before it and it.
      if ((line.heading || afterHeading) && prose.text && !prose.text.endsWith('\n')) {
        prose.text += '\n';
        prose.origins.push(null);
      }
      afterHeading = line.heading;
      appendLine(prose, line);
      continue;
    }
    if (skipCaptions && line.aside === 'caption') continue;
    if (!aside || line.startsAside) {
      aside = { at: prose.text.length, text: '', origins: [] };
      asides.push(aside);
    }
    appendLine(aside, line);
  }
  return { ...prose, asides };
}
