// The sentences to read from a run of pages: each page's lines as read
// (reading-text.js) joined across pages, so that a sentence running onto the
// next page is one sentence, cut into sentences in the book's language
// (sentences.js), each caption or footnote after the sentence it stood in.
// Pure.
import { joinLines, readingLines } from './reading-text.js';
import { splitSentences } from './sentences.js';

// The text layer's spans a sentence covers: [{ page, item, from, to }].
function piecesOf(origins) {
  const pieces = [];
  for (const origin of origins) {
    if (!origin) continue;
    const last = pieces.at(-1);
    if (last && last.page === origin.page && last.item === origin.item && origin.offset >= last.to) {
      last.to = origin.offset + 1;
    } else pieces.push({ page: origin.page, item: origin.item, from: origin.offset, to: origin.offset + 1 });
  }
  return pieces;
}

// The sentence's text page by page: [{ page, text }], a joining space with the page before it.
function partsOf(text, origins) {
  const parts = [];
  let page = null;
  for (let i = 0; i < text.length; i += 1) {
    const on = origins[i]?.page ?? page;
    if (on !== page || parts.length === 0) {
      parts.push({ page: on, text: '' });
      page = on;
    }
    parts.at(-1).text += text[i];
  }
  return parts.filter((part) => part.text.trim() !== '');
}

function sentencesOf({ text, origins }, language) {
  return splitSentences(text, language).map(([from, to]) => {
    const slice = origins.slice(from, to);
    const sentenceText = text.slice(from, to);
    const parts = partsOf(sentenceText, slice);
    return { text: sentenceText, page: parts[0]?.page ?? null, pieces: piecesOf(slice), parts, at: from, end: to };
  });
}

/**
 * The sentences that start on pages `first` to `last`, in reading order:
 * [{ text, page, pieces, parts }]. `pages` ([{ n, width, height, items }],
 * consecutive) holds those pages and, where the book has them, two before and
 * three after: neighbours show what repeats, and the page after `last` ends
 * its last sentence.
 */
export function readingSentences(pages, { first, last, language = 'en', skipCaptions = false }) {
  const lines = [];
  pages.forEach((page, index) => {
    if (page.n >= first - 1 && page.n <= last + 1) lines.push(...readingLines(pages, index));
  });
  const joined = joinLines(lines, { skipCaptions });
  const prose = sentencesOf(joined, language);
  const sentences = [];
  let asideAt = 0;
  const asides = joined.asides.map((aside) => ({ ...aside, sentences: sentencesOf(aside, language) }));
  for (const sentence of prose) {
    sentences.push(sentence);
    while (asideAt < asides.length && asides[asideAt].at <= sentence.end) {
      sentences.push(...asides[asideAt].sentences);
      asideAt += 1;
    }
  }
  for (; asideAt < asides.length; asideAt += 1) sentences.push(...asides[asideAt].sentences);
  return sentences
    .filter((s) => s.page !== null && s.page >= first && s.page <= last)
    .map(({ text, page, pieces, parts }) => ({ text, page, pieces, parts }));
}
