// Where an unlinked mark leads, pure: a note marker to its note on the same
// page or in the book's notes chapter (numbered anew in each chapter, under
// the chapter's heading), a citation to its entry in the bibliography. Only
// a match that is the one possible is given; otherwise null, never a guess.
import { opensEntry } from './text-lines.js';

const NOTES_TITLES = ['notes', 'endnotes', 'notes and references', 'anmerkungen', 'notas', 'примечания', '注释', '注'];
const BIBLIOGRAPHY_TITLES = [
  'references',
  'bibliography',
  'works cited',
  'literature',
  'literature cited',
  'sources',
  'literatur',
  'bibliographie',
  'références',
  'bibliografía',
  'referencias',
  'литература',
  'список литературы',
  '参考文献',
];

/** A title as compared: lower case, single spaces, without a leading number ("7", "VII.", "A.") or trailing dots. */
function plainTitle(text) {
  return String(text ?? '')
    .normalize('NFKC')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/^(?:\d+(?:\.\d+)*|[ivxlc]+\.|[a-z]\.)\s+/, '')
    .replace(/[.:]+$/, '');
}

export const isNotesTitle = (text) => NOTES_TITLES.includes(plainTitle(text));
export const isBibliographyTitle = (text) => BIBLIOGRAPHY_TITLES.includes(plainTitle(text));

/**
 * The pages an outline section spans: the first row (`{ title, page, depth }`,
 * document order) whose title `matches`, to the page before the next row at
 * its depth or above. `{ first, last, depth }` or null.
 */
export function sectionPages(rows, matches, pageCount) {
  const at = rows.findIndex((row) => row.page && matches(row.title));
  if (at < 0) return null;
  const { page, depth } = rows[at];
  const next = rows.slice(at + 1).find((row) => row.depth <= depth && row.page > page);
  return { first: page, last: next ? next.page - 1 : pageCount, depth };
}

/** The outline's rows at `depth` as chapters: `{ title, number, page }`, number from "Chapter N" or a leading N. */
export function bookChapters(rows, depth = 0) {
  return rows
    .filter((row) => row.depth === depth && row.page)
    .map(({ title, page }) => {
      const numbered = /^(?:chapter|ch\.)\s+(\d+)/i.exec(plainTitle(title)) ?? /^(\d+)\b/.exec(String(title).trim());
      return { title, page, number: numbered ? Number(numbered[1]) : null };
    });
}

/** Of `chapters` (bookChapters), the one holding `page`, or null. */
export const chapterOf = (chapters, page) => chapters.findLast((chapter) => chapter.page <= page) ?? null;

// The number a line opens with as a note's label ("12 …", "12. …", a raised 12), or null.
function openingNumber(line) {
  const first = line.pieces[0];
  if (first.raised || /^\d{1,3}$/.test(first.str.trim())) {
    const number = /^\s*(\d{1,3})\b/.exec(line.text);
    if (number) return Number(number[1]);
  }
  const labelled = /^\s*(\d{1,3})[.)]?\s+\S/.exec(line.text);
  return labelled ? Number(labelled[1]) : null;
}

/**
 * The note a marker leads to on its own page: the one line below the
 * marker's line, in smaller print or under a raised label, that opens with
 * the marker's number; null when there is none or more than one.
 */
export function noteOnPage(lines, mark) {
  const body = mark.line;
  const found = lines.filter(
    (line) =>
      line !== body &&
      line.baseline < body.baseline &&
      (line.size < 0.95 * body.size || line.pieces[0].raised) &&
      openingNumber(line) === mark.number,
  );
  return found.length === 1 ? found[0] : null;
}

// Which chapter a heading line in the notes names: by its title, or by "Chapter N".
function headingChapter(line, chapters) {
  const text = plainTitle(line.text);
  const byTitle = chapters.find((chapter) => plainTitle(chapter.title) === text);
  if (byTitle) return byTitle;
  const numbered = /^(?:chapter|ch\.)\s+(\d+)\b/.exec(text);
  return numbered ? (chapters.find((chapter) => chapter.number === Number(numbered[1])) ?? { heading: text }) : null;
}

/**
 * The note numbered `number` of `chapter` in the notes chapter, whose lines
 * are `notes` (`{ page, line }`, in order). Under headings that name the
 * book's `chapters` (`{ title, number }`), the notes of each are numbered
 * anew; without headings, the notes are taken as numbered through the book.
 */
export function noteInSection(notes, chapters, chapter, number) {
  const groups = new Map();
  let current = null;
  let headed = false;
  for (const entry of notes) {
    const heading = headingChapter(entry.line, chapters);
    if (heading) {
      headed = true;
      current = heading;
      continue;
    }
    if (openingNumber(entry.line) !== number) continue;
    if (!groups.has(current)) groups.set(current, []);
    groups.get(current).push(entry);
  }
  const found = groups.get(headed ? chapter : null);
  return found?.length === 1 ? found[0] : null;
}

const fold = (text) => text.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase();

// Whether a bibliography entry's text is the one a citation mark names.
function entryFits(text, mark) {
  if (mark.number !== undefined) return new RegExp(`^\\s*(?:\\[${mark.number}\\]|${mark.number}\\.\\s)`).test(text);
  const plain = fold(text);
  const first = /^\s*([\p{L}'’-]+)/u.exec(plain)?.[1];
  if (first !== fold(mark.author)) return false;
  if (mark.coauthor && !plain.includes(fold(mark.coauthor))) return false;
  const year = /[a-z]$/.test(mark.year) ? mark.year : `${mark.year}(?![a-z])`;
  return new RegExp(`\\b${year}`).test(plain);
}

/**
 * The bibliography entry a citation names: of `entries` (`{ page, block }`,
 * each block's lines top first), the one that opens with "[n]" or "n." for a
 * number, or with the first author's name and holds the year (and the
 * second author) for an author and year. Null unless exactly one fits.
 */
export function bibliographyEntry(entries, mark) {
  const found = entries
    .filter(({ block }) => opensEntry(block[0]) || mark.number === undefined)
    .filter(({ block }) => entryFits(block.map((line) => line.text).join(' '), mark));
  return found.length === 1 ? { page: found[0].page, line: found[0].block[0] } : null;
}
