import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  bibliographyEntry,
  bookChapters,
  chapterOf,
  isBibliographyTitle,
  isNotesTitle,
  noteInSection,
  noteOnPage,
  sectionPages,
} from '../../../ui/peek/mark-match.js';
import { pageMarks } from '../../../ui/peek/marks.js';
import { textBlocks, textLines } from '../../../ui/peek/text-lines.js';
import { column, item } from './layout-items.mjs';

const markerLine = [item('Body text', 72, 700), item('2', 117, 704, 6), item('goes on.', 124, 700)];

test('a note marker finds its note on its page only when one line below, in smaller print, opens with its number', () => {
  const cases = [
    [
      'the footnote',
      [item('1 A first note.', 72, 100, 8), item('2 The second note.', 72, 90, 8)],
      '2 The second note.',
    ],
    ['under a raised label', [item('2', 72, 94, 5), item('The note.', 76, 90, 8)], '2 The note.'],
    ['none', [item('1 A first note.', 72, 100, 8)], null],
    ['two that fit', [item('2 One.', 72, 100, 8), item('2 Two.', 72, 90, 8)], null],
    ['a numbered list in body print is no note', [item('2. A step of a list', 72, 600)], null],
    ['a note above the marker is not it', [item('2 Above.', 72, 760, 8)], null],
  ];
  for (const [what, notes, expected] of cases) {
    const lines = textLines([...markerLine, ...notes]);
    const [mark] = pageMarks(lines);
    assert.equal(noteOnPage(lines, mark)?.text ?? null, expected, what);
  }
});

const OUTLINE = [
  { title: 'Contents', page: 1, depth: 0 },
  { title: 'Chapter 1. Beginnings', page: 2, depth: 0 },
  { title: 'A section', page: 3, depth: 1 },
  { title: 'Chapter 2. Middles', page: 5, depth: 0 },
  { title: 'Notes', page: 9, depth: 0 },
  { title: 'Index', page: 12, depth: 0 },
];

test("outline sections and chapters: the notes' and bibliography's pages, the chapter holding a page", () => {
  assert.deepEqual(sectionPages(OUTLINE, isNotesTitle, 14), { first: 9, last: 11, depth: 0 });
  assert.deepEqual(sectionPages(OUTLINE.slice(0, 5), isNotesTitle, 14), { first: 9, last: 14, depth: 0 });
  assert.equal(sectionPages(OUTLINE, isBibliographyTitle, 14), null);
  const chapters = bookChapters(OUTLINE);
  assert.deepEqual(
    chapters.map((chapter) => chapter.number),
    [null, 1, 2, null, null],
  );
  assert.deepEqual(chapterOf(chapters, 4), { title: 'Chapter 1. Beginnings', page: 2, number: 1 });
  assert.equal(chapterOf(chapters, 1).title, 'Contents');
  assert.equal(chapterOf(chapters.slice(1), 1), null);
  const titles = [
    ['Notes', isNotesTitle, true],
    ['  NOTES. ', isNotesTitle, true],
    ['7 References', isBibliographyTitle, true],
    ['VII. REFERENCES', isBibliographyTitle, true],
    ['Bibliography', isBibliographyTitle, true],
    ['Список литературы', isBibliographyTitle, true],
    ['Notes on the text', isNotesTitle, false],
    ['References to the past', isBibliographyTitle, false],
  ];
  for (const [title, is, expected] of titles) assert.equal(is(title), expected, title);
});

const noteLines = (texts, page = 9) => textLines(column(texts)).map((line) => ({ page, line }));
const CHAPTERS = [
  { title: 'Chapter 1. Beginnings', number: 1 },
  { title: 'Chapter 2. Middles', number: 2 },
];

test("an endnote is found under its chapter's heading in the notes, numbered anew in each chapter", () => {
  const headed = noteLines([
    'Chapter 1. Beginnings',
    '1 First of one.',
    '2 Second of one.',
    'Chapter 2',
    '1 First of two.',
    '2. Second of two.',
  ]);
  const unheaded = noteLines(['1 First.', '2 Second.', '3 Third.']);
  const cases = [
    ['by the heading that names the chapter', headed, CHAPTERS[0], 2, 'Second of one.'],
    ['by "Chapter N"', headed, CHAPTERS[1], 2, 'Second of two.'],
    ['a number the chapter lacks', headed, CHAPTERS[1], 3, null],
    ['a chapter without a heading', headed, { title: 'Chapter 3', number: 3 }, 1, null],
    ['numbered through the book', unheaded, CHAPTERS[1], 3, 'Third.'],
    ['numbered anew without headings: not sure', noteLines(['1 One.', '2 Two.', '1 Again.']), CHAPTERS[0], 1, null],
  ];
  for (const [what, notes, chapter, number, expected] of cases) {
    const found = noteInSection(notes, CHAPTERS, chapter, number);
    assert.equal(found?.line.text.replace(/^\d+\.?\s/, '') ?? null, expected, what);
  }
});

test('a citation finds the one bibliography entry it names', () => {
  const entries = (texts) => textBlocks(textLines(column(texts))).map((block) => ({ page: 7, block }));
  const numbered = entries([
    '[1] A. Author. A title,',
    'of 2001.',
    '[12] B. Writer. Paper, 2019.',
    '13. C. Third. Late, 2020.',
  ]);
  // Entries under a hanging indent: each a line and its continuation.
  const authors = textBlocks(
    textLines(
      [
        'Smith, J. Reading, 2019.',
        'Smith, J. Writing, 2020a.',
        'Smith, J. and Jones, K. Both, 2020b.',
        'García, L. Older, 2001.',
        'Lee, M. One, 2018.',
        'Lee, M. Two, 2018.',
      ].flatMap((text, i) => [item(text, 72, 700 - 24 * i), item('Publisher.', 84, 688 - 24 * i)]),
    ),
  ).map((block) => ({ page: 7, block }));
  const cite = (text) => pageMarks(textLines([item(text, 72, 700)]))[0];
  const cases = [
    ['[12]', numbered, cite('see [12].'), '[12] B. Writer. Paper, 2019.'],
    ['13. for [13]', numbered, cite('see [13].'), '13. C. Third. Late, 2020.'],
    ['[1], not [12]', numbered, cite('in [1]'), '[1] A. Author. A title,'],
    ['a number not listed', numbered, cite('in [4]'), null],
    ['author and year', authors, cite('(Smith 2019)'), 'Smith, J. Reading, 2019.'],
    ['the year with its letter', authors, cite('(Smith 2020a)'), 'Smith, J. Writing, 2020a.'],
    ['the second author', authors, cite('(Smith and Jones 2020b)'), 'Smith, J. and Jones, K. Both, 2020b.'],
    ['accents folded', authors, cite('(Garcia 2001)'), 'García, L. Older, 2001.'],
    ['two entries fit: not sure', authors, cite('(Lee 2018)'), null],
    ['no year of that author', authors, cite('(Smith 1999)'), null],
  ];
  for (const [what, list, mark, expected] of cases) {
    assert.ok(mark, `${what}: a mark`);
    assert.equal(bibliographyEntry(list, mark)?.line.text ?? null, expected, what);
  }
});
