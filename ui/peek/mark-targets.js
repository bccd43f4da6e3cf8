// Where the unlinked marks of a page lead: each note marker to its note (on
// its page, or in the notes chapter the outline names, under its chapter's
// heading) and each citation to its bibliography entry (the outline's
// section, or the pages after a "References" heading near the end). What the
// book's outline and back matter hold is read once per document.
import { outlineItemPage, outlineRows } from '../document/outline-tree.js';
import {
  bibliographyEntry,
  bookChapters,
  chapterOf,
  isBibliographyTitle,
  isNotesTitle,
  noteInSection,
  noteOnPage,
  sectionPages,
} from './mark-match.js';
import { pageMarks } from './marks.js';
import { keepPageLayout, pageLayout } from './page-layout.js';

// Outline rows read for sections and chapters, and back-matter pages read at most.
const OUTLINE_ROWS = 2000;
const SECTION_PAGES = 60;
// Without an outline, a bibliography is looked for among the last pages.
const BIBLIOGRAPHY_SEARCH_PAGES = 30;
// Marks a page offers at most; a page of more text items than this (a map,
// a plot that labels every point) is read for none.
const MARKS_PER_PAGE = 400;
const MARKED_PAGE_ITEMS = 20000;

const books = new WeakMap();

function once(doc, key, read) {
  if (!books.has(doc)) books.set(doc, new Map());
  const known = books.get(doc);
  if (!known.has(key)) known.set(key, read());
  return known.get(key);
}

// The outline's rows two levels deep, each with the page it leads to.
const outline = (doc) =>
  once(doc, 'outline', async () => {
    const rows = outlineRows(await doc.getOutline().catch(() => null))
      .filter((row) => row.depth <= 1)
      .slice(0, OUTLINE_ROWS);
    return Promise.all(
      rows.map(async ({ item, depth }) => ({ title: item.title ?? '', depth, page: await outlineItemPage(doc, item) })),
    );
  });

// The lines of pages first…last, after the line `skip` (the section's heading).
async function sectionLines(doc, first, last, skip = null) {
  const lines = [];
  for (let n = first; n <= Math.min(last, first + SECTION_PAGES - 1); n += 1) {
    for (const line of (await pageLayout(doc, n)).lines) if (line !== skip) lines.push({ page: n, line });
  }
  return lines;
}

const notesChapter = (doc) =>
  once(doc, 'notes', async () => {
    const rows = await outline(doc);
    const section = sectionPages(rows, isNotesTitle, doc.numPages);
    if (!section) return null;
    const [heading] = (await pageLayout(doc, section.first)).lines.filter((line) => isNotesTitle(line.text));
    const chapters = bookChapters(rows, section.depth).filter((chapter) => !isNotesTitle(chapter.title));
    return { section, chapters, notes: await sectionLines(doc, section.first, section.last, heading) };
  });

// The first page and heading line of the bibliography: the outline's section, else a heading near the end.
async function bibliographyStart(doc) {
  const section = sectionPages(await outline(doc), isBibliographyTitle, doc.numPages);
  if (section) return { ...section, heading: null };
  for (let n = doc.numPages; n > Math.max(0, doc.numPages - BIBLIOGRAPHY_SEARCH_PAGES); n -= 1) {
    const heading = (await pageLayout(doc, n)).lines.find((line) => isBibliographyTitle(line.text));
    if (heading) return { first: n, last: doc.numPages, heading };
  }
  return null;
}

const bibliography = (doc) =>
  once(doc, 'bibliography', async () => {
    const start = await bibliographyStart(doc);
    if (!start) return [];
    const entries = [];
    for (let n = start.first; n <= Math.min(start.last, start.first + SECTION_PAGES - 1); n += 1) {
      const { blocks } = await pageLayout(doc, n);
      const after = n === start.first && start.heading ? blocks.findIndex((b) => b.includes(start.heading)) + 1 : 0;
      for (const block of blocks.slice(after)) entries.push({ page: n, block });
    }
    return entries;
  });

const placeOf = (page, line) => ({ page, point: { left: line.left, top: line.top } });

async function noteTarget(doc, n, lines, mark) {
  const here = noteOnPage(lines, mark);
  if (here) return placeOf(n, here);
  const book = await notesChapter(doc);
  if (!book || (n >= book.section.first && n <= book.section.last)) return null;
  const found = noteInSection(book.notes, book.chapters, chapterOf(book.chapters, n), mark.number);
  return found && placeOf(found.page, found.line);
}

async function citationTarget(doc, mark) {
  const found = bibliographyEntry(await bibliography(doc), mark);
  return found && placeOf(found.page, found.line);
}

/**
 * The marks of page n that lead somewhere sure, each `{ kind, label, box, target }`
 * (box in PDF units, target `{ page, point }`), from the page's library
 * `page` and its text `items` as the text layer read them.
 */
export async function pageMarkTargets(doc, n, page, items) {
  if (items.length > MARKED_PAGE_ITEMS) return [];
  keepPageLayout(doc, n, page, items);
  const { lines } = await pageLayout(doc, n);
  const marks = pageMarks(lines).slice(0, MARKS_PER_PAGE);
  const found = [];
  for (const mark of marks) {
    const target = mark.kind === 'note' ? await noteTarget(doc, n, lines, mark) : await citationTarget(doc, mark);
    if (target) found.push({ kind: mark.kind, label: mark.label, box: mark.box, target });
  }
  return found;
}
