import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageMarks } from '../../../ui/peek/marks.js';
import { textLines } from '../../../ui/peek/text-lines.js';
import { item } from './layout-items.mjs';

const marksOf = (items) =>
  pageMarks(textLines(items)).map(({ kind, number, author, coauthor, year, label }) => ({
    kind,
    ...(number !== undefined ? { number } : { author, coauthor, year }),
    label,
  }));

test('raised numbers and citations are marks; other numbers and brackets are not', () => {
  const cases = [
    [
      'a raised note number',
      [item('As he said', 72, 700), item('12', 122, 704, 6), item('later.', 130, 700)],
      [{ kind: 'note', number: 12, label: '12' }],
    ],
    [
      'a raised number opening a line is a note, no marker',
      [item('3', 72, 704, 6), item('The note itself.', 78, 700)],
      [],
    ],
    ['a number on the baseline', [item('In 1999 and 12 more', 72, 700)], []],
    [
      'powers are no markers',
      [
        item('It grows as 10', 72, 700),
        item('2', 142, 704, 6),
        item('and as x', 150, 700),
        item('3', 190, 704, 6),
        item('or (a + b)', 196, 700),
        item('2', 246, 704, 6),
      ],
      [],
    ],
    [
      'a marker after punctuation',
      [item('as he said.', 72, 700), item('7', 127, 704, 6)],
      [{ kind: 'note', number: 7, label: '7' }],
    ],
    [
      'numbered citations, each number its own',
      [item('As shown [3, 5–7] and [12].', 72, 700)],
      [
        { kind: 'cite', number: 3, label: '[3]' },
        { kind: 'cite', number: 5, label: '[5]' },
        { kind: 'cite', number: 7, label: '[7]' },
        { kind: 'cite', number: 12, label: '[12]' },
      ],
    ],
    [
      'author and year',
      [item('Known (Smith 2019; Lee and Park, 2020a; see García et al. 2001).', 72, 700)],
      [
        { kind: 'cite', author: 'Smith', coauthor: null, year: '2019', label: 'Smith 2019' },
        { kind: 'cite', author: 'Lee', coauthor: 'Park', year: '2020a', label: 'Lee and Park, 2020a' },
        { kind: 'cite', author: 'García', coauthor: null, year: '2001', label: 'see García et al. 2001' },
      ],
    ],
    ['brackets and parentheses of other things', [item('An array [x] (see above) (in 2019) [a1].', 72, 700)], []],
  ];
  for (const [what, items, expected] of cases) assert.deepEqual(marksOf(items), expected, what);
});

test("a mark's box covers its characters on the line", () => {
  // "As shown [12]." : characters 5 units wide from x = 72.
  const [mark] = pageMarks(textLines([item('As shown [12].', 72, 700)]));
  assert.deepEqual([mark.box.left, mark.box.right], [72 + 10 * 5, 72 + 12 * 5]);
  assert.ok(mark.box.top > 700 && mark.box.bottom < 700);
});
