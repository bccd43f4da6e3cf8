import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readingSentences } from '../../../ui/speech/reading-plan.js';
import { page } from './page-items.mjs';

const texts = (pages, options = {}) =>
  readingSentences(pages, { first: pages[0].n, last: pages.at(-1).n, ...options }).map((s) => s.text);

// A book page: a running head, the page's number at its foot, and `body` lines from the top down.
const bookPage = (n, body, { head = 'A Study of Rivers', x = 60 } = {}) =>
  page(n, [
    [head, 200, 770, 9],
    ...body.map((line, i) => (Array.isArray(line) ? line : [line, x, 700 - i * 14])),
    [String(n), 295, 30, 9],
  ]);

test('what is read of pages, as a listener should hear it', () => {
  const cases = [
    {
      name: 'columns: the left one first, then the right one',
      pages: [
        page(1, [
          ['Right column first line.', 320, 700],
          ['Left column first line.', 60, 700],
          ['Left column second line.', 60, 686],
          ['Right column second line.', 320, 686],
          ['A title across the page', 150, 740, 14],
        ]),
      ],
      expected: [
        'A title across the page',
        'Left column first line.',
        'Left column second line.',
        'Right column first line.',
        'Right column second line.',
      ],
    },
    {
      name: 'running heads and page numbers left out, the text across pages joined',
      pages: [
        bookPage(4, ['The river runs', 'far to the sea and']),
        bookPage(5, ['beyond it. Boats follow it.']),
        bookPage(6, ['Nobody knows where it ends.']),
      ],
      expected: ['The river runs far to the sea and beyond it.', 'Boats follow it.', 'Nobody knows where it ends.'],
    },
    {
      name: 'facing pages with their own heads: the page two away has the same',
      pages: [
        bookPage(10, ['One.'], { head: 'Left Head' }),
        bookPage(11, ['Two.'], { head: 'Right Head' }),
        bookPage(12, ['Three.'], { head: 'Left Head' }),
        bookPage(13, ['Four.'], { head: 'Right Head' }),
      ],
      expected: ['One.', 'Two.', 'Three.', 'Four.'],
    },
    {
      name: 'a lone page keeps its top line: there is nothing to compare it with',
      pages: [
        page(1, [
          ['Chapter One', 200, 770, 9],
          ['It began.', 60, 700],
        ]),
      ],
      expected: ['Chapter One It began.'],
    },
    {
      name: 'words hyphenated at a line end and a page end joined, a real hyphen kept',
      pages: [
        bookPage(1, ['The water-', 'fall was well-', 'known to every fisher-']),
        bookPage(2, ['man in the valley. North-', 'West winds blew.']),
        bookPage(3, ['End.']),
      ],
      expected: ['The waterfall was wellknown to every fisherman in the valley.', 'North- West winds blew.', 'End.'],
    },
    {
      name: 'note markers, raised and small or superscript, not read',
      pages: [
        page(1, [
          ['Rivers flood', 60, 700],
          ['2', 120, 704, 6],
          [' in spring.³ Always.', 126, 700],
        ]),
      ],
      expected: ['Rivers flood in spring.', 'Always.'],
    },
    {
      name: 'a caption inside a sentence is read after it',
      pages: [
        page(1, [
          ['The delta grows', 60, 700],
          ['Figure 2: The delta in 1990.', 60, 600, 8],
          ['every year. It is large.', 60, 500],
        ]),
      ],
      expected: ['The delta grows every year.', 'Figure 2: The delta in 1990.', 'It is large.'],
    },
  ];
  for (const { name, pages, expected } of cases) assert.deepEqual(texts(pages), expected, name);
});

test('captions left out when asked, a footnote after its sentence', () => {
  const pages = [
    page(1, [
      ['The delta grows', 60, 700],
      ['Table 1. Depths of the delta.', 60, 600, 8],
      ['every year. The river is very wide and deep here,', 60, 500],
      ['and it is slow all the way down to the open sea.', 60, 486],
      ['1 Measured in 1990 by the', 60, 80, 8],
      ['survey of the river.', 60, 70, 8],
    ]),
  ];
  assert.deepEqual(texts(pages, { skipCaptions: true }), [
    'The delta grows every year.',
    'The river is very wide and deep here, and it is slow all the way down to the open sea.',
    'Measured in 1990 by the survey of the river.',
  ]);
  assert.deepEqual(texts(pages), [
    'The delta grows every year.',
    'Table 1.',
    'Depths of the delta.',
    'The river is very wide and deep here, and it is slow all the way down to the open sea.',
    'Measured in 1990 by the survey of the river.',
  ]);
});

test('a sentence names the spans it covers and its text page by page', () => {
  const pages = [
    bookPage(1, ['It runs to the sea-']),
    bookPage(2, ['shore and back. Then it rests.']),
    bookPage(3, ['Next.']),
  ];
  const [crossing, next] = readingSentences(pages, { first: 1, last: 2 });
  assert.equal(crossing.text, 'It runs to the seashore and back.');
  assert.equal(crossing.page, 1);
  assert.deepEqual(
    crossing.parts.map((p) => [p.page, p.text.trim()]),
    [
      [1, 'It runs to the sea'],
      [2, 'shore and back.'],
    ],
  );
  const body1 = 1; // the head is item 0 of each page
  assert.deepEqual(crossing.pieces, [
    { page: 1, item: body1, from: 0, to: 18 },
    { page: 2, item: body1, from: 0, to: 15 },
  ]);
  assert.deepEqual(next.pieces, [{ page: 2, item: body1, from: 16, to: 30 }]);
  // A run that starts on page 2 leaves the sentence that began on page 1 to the run before.
  assert.deepEqual(
    readingSentences(pages, { first: 2, last: 2 }).map((s) => s.text),
    ['Then it rests.'],
  );
});
