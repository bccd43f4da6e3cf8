// The text a search runs over, pure. A page's text items become one line of
// normalised text: compatibility forms unfolded (ligatures, full-width
// letters), diacritics dropped, white space and line breaks one space, a
// word hyphenated at a line's end joined, and no space between Chinese or
// Japanese characters. `map` gives, for each unit of the text, its offset in
// the items' strings laid end to end (-1 for a space that stands for a break).

// Combining marks that are accents, not letters: Latin, Greek and Cyrillic
// accents, Hebrew points and Arabic vowel marks. Indic vowel signs stay.
// Blocks are taken whole; ESLint reads a block's unassigned last code point
// (U+1AFF, U+20FF) as a letter the next block's first mark combines with.
/* eslint-disable no-misleading-character-class */
const DIACRITIC =
  /[\u0300-\u036f\u0483-\u0489\u0591-\u05c7\u064b-\u065f\u0670\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]/u;
/* eslint-enable no-misleading-character-class */
const SPACE = /\s/u;
const HYPHEN = new Set(['-', '\u2010']);
const SOFT_HYPHEN = '\u00ad';
const LETTER = /\p{L}/u;
const WORD = /[\p{L}\p{N}\p{M}_]/u;
const CJK = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\u3000-\u303f\uff00-\uffef]/u;

const isCjk = (ch) => CJK.test(ch);

/**
 * Appends units with their source offsets (kept only when `withMap`);
 * separators are held until the next letter decides them.
 */
function createWriter(withMap) {
  const units = [];
  const map = [];
  let pending = null;
  // A soft hyphen just written: a break after it joins the word.
  let softHyphen = false;
  const last = () => units[units.length - 1];
  const beforeLast = () => units[units.length - 2];

  function settle(next) {
    if (pending === null || units.length === 0) {
      pending = null;
      return;
    }
    const kind = pending;
    pending = null;
    if (kind === 'break' && softHyphen) return;
    if (isCjk(last()) && isCjk(next)) return;
    if (kind === 'break' && HYPHEN.has(last()) && LETTER.test(beforeLast() ?? '') && LETTER.test(next)) {
      units.pop();
      if (withMap) map.pop();
      return;
    }
    units.push(' ');
    if (withMap) map.push(-1);
  }

  return {
    separate(kind) {
      if (pending !== 'break') pending = kind;
    },
    softHyphen() {
      if (pending === null) softHyphen = true;
    },
    put(unit, offset) {
      settle(unit);
      softHyphen = false;
      units.push(unit);
      if (withMap) map.push(offset);
    },
    done: () => ({ text: units.join(''), map: withMap ? Int32Array.from(map) : null }),
  };
}

const ASCII_SPACE = new Set([9, 10, 11, 12, 13, 32]);

function writeString(writer, str, base) {
  for (let at = 0; at < str.length; at += 1) {
    const code = str.charCodeAt(at);
    if (code < 0x80) {
      if (ASCII_SPACE.has(code)) writer.separate('space');
      else writer.put(str[at], at + base);
      continue;
    }
    const ch = String.fromCodePoint(str.codePointAt(at));
    const start = at;
    at += ch.length - 1;
    if (ch === SOFT_HYPHEN) {
      writer.softHyphen();
      continue;
    }
    for (const unit of ch.normalize('NFKD')) {
      if (DIACRITIC.test(unit)) continue;
      if (SPACE.test(unit)) writer.separate('space');
      else for (let i = 0; i < unit.length; i += 1) writer.put(unit[i], start + base);
    }
  }
}

function writeItems(items, withMap) {
  const writer = createWriter(withMap);
  let base = 0;
  for (const item of items) {
    if (typeof item.str !== 'string') continue;
    writeString(writer, item.str, base);
    base += item.str.length;
    if (item.hasEOL) writer.separate('break');
  }
  return writer.done();
}

/** The search text of a page's text items (`{ str, hasEOL }`), with its map to the items' offsets. */
export const pageSearchText = (items) => writeItems(items, true);

/** The search text alone, for pages that are searched but not shown. */
export const pageSearchTextOnly = (items) => writeItems(items, false).text;

/** A query in the form of the search text. */
export const normaliseQuery = (query) => pageSearchTextOnly([{ str: String(query) }]);

/**
 * Lower case for a search that ignores case. Keeps the length: the one letter
 * whose lower case is longer (İ) has lost its dot as a diacritic already.
 */
export const foldCase = (text) => text.toLowerCase().replace(/ς/g, 'σ');

// Positions of `query` in `text` in linear time, for queries too long for the
// engine's own search to be trusted with.
function linearPositions(text, query) {
  const fail = new Int32Array(query.length);
  for (let i = 1, k = 0; i < query.length; i += 1) {
    while (k > 0 && query[i] !== query[k]) k = fail[k - 1];
    if (query[i] === query[k]) k += 1;
    fail[i] = k;
  }
  const found = [];
  for (let i = 0, k = 0; i < text.length; i += 1) {
    while (k > 0 && text[i] !== query[k]) k = fail[k - 1];
    if (text[i] === query[k]) k += 1;
    if (k === query.length) {
      found.push(i - k + 1);
      k = 0;
    }
  }
  return found;
}

const SHORT_QUERY = 64;

function positions(text, query) {
  if (query.length > text.length) return [];
  if (query.length > SHORT_QUERY) return linearPositions(text, query);
  const found = [];
  for (let at = text.indexOf(query); at !== -1; at = text.indexOf(query, at + query.length)) found.push(at);
  return found;
}

const wordEdge = (inside, outside) => outside === undefined || isCjk(inside) || !WORD.test(outside);

/**
 * Where a normalised query occurs in a page's search text: the start offsets
 * of non-overlapping matches, each as long as the query.
 */
export function findMatches(text, query, { matchCase = false, wholeWords = false } = {}) {
  if (!query) return [];
  const haystack = matchCase ? text : foldCase(text);
  const needle = matchCase ? query : foldCase(query);
  const found = positions(haystack, needle);
  if (!wholeWords) return found;
  return found.filter(
    (at) => wordEdge(needle[0], haystack[at - 1]) && wordEdge(needle[needle.length - 1], haystack[at + needle.length]),
  );
}

const LIGATURE = /[\ufb00-\ufb06]/g;

/** Copied text as plain text: ligatures spelled out, words hyphenated at a line's end joined. */
export const copyText = (text) =>
  text
    .replace(LIGATURE, (ligature) => ligature.normalize('NFKD'))
    .replace(/(\p{L})[-\u2010\u00ad][ \t]*\r?\n[ \t]*(?=\p{L})/gu, '$1')
    .replace(/\u00ad/g, '');
