// Sentences of a prose text, split where a listener hears one end: at a full
// stop, question or exclamation mark followed by the start of another
// sentence, but not after the language's abbreviations ("Dr.", "e.g.",
// "Fig. 3"), an initial ("J. Smith") or a number's point. A sentence longer
// than a voice should take in one breath is cut at a clause, else a space, so
// that speaking starts within a moment. Pure.

// The longest piece given to the voice at once (characters).
export const LONGEST_SENTENCE = 300;

// Abbreviations that end in a point but not a sentence, lower case, without it.
const ABBREVIATIONS = {
  en: [
    'dr',
    'mr',
    'mrs',
    'ms',
    'prof',
    'st',
    'vs',
    'etc',
    'e.g',
    'i.e',
    'fig',
    'figs',
    'no',
    'vol',
    'pp',
    'p',
    'ch',
    'sec',
    'eq',
    'cf',
    'al',
    'approx',
    'jr',
    'sr',
    'inc',
    'ltd',
    'ed',
    'eds',
    'jan',
    'feb',
    'mar',
    'apr',
    'jun',
    'jul',
    'aug',
    'sep',
    'sept',
    'oct',
    'nov',
    'dec',
  ],
  fr: [
    'm',
    'mm',
    'mme',
    'mmes',
    'mlle',
    'dr',
    'pr',
    'st',
    'ste',
    'etc',
    'cf',
    'fig',
    'p',
    'pp',
    'vol',
    'chap',
    'éd',
    'env',
    'av',
    'apr',
    'j.-c',
    'n°',
    'no',
    'ex',
    'c.-à-d',
    'cie',
  ],
  es: [
    'sr',
    'sra',
    'srta',
    'dr',
    'dra',
    'ud',
    'uds',
    'etc',
    'fig',
    'pág',
    'p',
    'vol',
    'cap',
    'núm',
    'no',
    'ej',
    'aprox',
    'cf',
  ],
  pt: ['sr', 'sra', 'dr', 'dra', 'prof', 'etc', 'fig', 'pág', 'p', 'vol', 'cap', 'n', 'no', 'ex', 'aprox', 'cf'],
  de: ['dr', 'prof', 'hr', 'fr', 'nr', 'bzw', 'ca', 'usw', 'z.b', 'd.h', 'vgl', 'abb', 'bd', 's', 'st', 'u.a', 'etc'],
  ru: ['г', 'гг', 'т', 'т.е', 'т.д', 'т.п', 'др', 'пр', 'см', 'рис', 'стр', 'с', 'им', 'ул', 'проф'],
};
const COMMON = ['e.g', 'i.e', 'etc', 'fig', 'vs', 'cf'];

const abbreviationsFor = (language) => {
  const base = (language ?? 'en').toLowerCase().split(/[-_]/)[0];
  return new Set([...(ABBREVIATIONS[base] ?? ABBREVIATIONS.en), ...COMMON]);
};

// An end: the marks, closing quotes or brackets after them, then space (which
// the full stops of Chinese and Japanese go without); or a line break, which
// the prepared text holds only after and before a heading.
const END = /(?:([.!?…]*)["'”’»)\]]*(?:\s*\n\s*))|(?:([.!?…]+)["'”’»)\]]*(?:\s+|$))|(?:([。！？]+)\s*)/gu;
// What may start the next sentence: a capital, a digit, an opening quote or bracket.
const STARTS_SENTENCE = /^[\s"'“‘«([¿¡]*[\p{Lu}\p{Lo}\d]/u;

function wordBefore(text, at) {
  const match = /([\p{L}\p{N}.°'-]+)$/u.exec(text.slice(Math.max(0, at - 24), at));
  return match ? match[1] : '';
}

function endsHere(text, match, abbreviations) {
  if (match[0].includes('\n') || match[3]) return true;
  const marks = match[2];
  const after = match.index + match[0].length;
  if (after >= text.length) return true;
  if (!STARTS_SENTENCE.test(text.slice(after))) return false;
  if (marks !== '.') return true;
  const word = wordBefore(text, match.index).toLowerCase();
  if (abbreviations.has(word)) return false;
  // An initial: one capital letter.
  if (/^\p{Lu}$/u.test(wordBefore(text, match.index))) return false;
  return true;
}

// Cuts [start, end) of `text` into pieces of at most LONGEST_SENTENCE, at a
// clause's end if one is near, else at a space.
function cutLong(text, start, end) {
  const pieces = [];
  while (end - start > LONGEST_SENTENCE) {
    const window = text.slice(start, start + LONGEST_SENTENCE);
    let cut = Math.max(window.lastIndexOf('; '), window.lastIndexOf(', '), window.lastIndexOf(': '));
    if (cut < LONGEST_SENTENCE / 3) cut = window.lastIndexOf(' ');
    cut = cut < 1 ? LONGEST_SENTENCE : cut + 1;
    pieces.push([start, start + cut]);
    start += cut;
  }
  pieces.push([start, end]);
  return pieces;
}

/** The sentences of `text` in `language` (a BCP 47 tag) as [start, end) offsets, spaces trimmed. */
export function splitSentences(text, language) {
  const abbreviations = abbreviationsFor(language);
  const ranges = [];
  let start = 0;
  END.lastIndex = 0;
  for (let match = END.exec(text); match; match = END.exec(text)) {
    if (match[0] === '') {
      END.lastIndex += 1;
      continue;
    }
    if (!endsHere(text, match, abbreviations)) continue;
    const end = match.index + match[0].trimEnd().length;
    ranges.push([start, end]);
    start = match.index + match[0].length;
  }
  if (start < text.length) ranges.push([start, text.length]);
  return ranges
    .map(([from, to]) => {
      while (from < to && /\s/.test(text[from])) from += 1;
      while (to > from && /\s/.test(text[to - 1])) to -= 1;
      return [from, to];
    })
    .filter(([from, to]) => to > from && /[\p{L}\p{N}]/u.test(text.slice(from, to)))
    .flatMap(([from, to]) => cutLong(text, from, to));
}
