import { test } from 'node:test';
import assert from 'node:assert/strict';
import { filterMarks, firstWords, groupByChapter } from '../../../ui/marks/mark-list.js';

const mark = (id, page, colour = 'amber', quote = 'words', note = '', lost = false) => ({
  id,
  page,
  colour,
  quote,
  note,
  ...(lost ? { lost } : {}),
});

test('the list filters by colour and by words of the quote or the note, case and spaces aside', () => {
  const marks = [
    mark('a', 1, 'amber', 'The Quick  brown fox'),
    mark('b', 2, 'sky', 'lazy dog', 'Read again\nlater'),
    mark('c', 3, 'rose', 'other'),
  ];
  const cases = [
    [{}, ['a', 'b', 'c']],
    [{ colours: ['sky', 'rose'] }, ['b', 'c']],
    [{ query: 'quick brown' }, ['a']],
    [{ query: 'again later' }, ['b']],
    [{ query: '  ' }, ['a', 'b', 'c']],
    [{ colours: ['amber'], query: 'dog' }, []],
  ];
  for (const [filter, expected] of cases)
    assert.deepEqual(
      filterMarks(marks, filter).map((m) => m.id),
      expected,
      JSON.stringify(filter),
    );
});

test('highlights group under the chapter they fall in, those not found last', () => {
  const chapters = [
    { title: 'Two', page: 5 },
    { title: 'One', page: 2 },
    { title: 'Nowhere', page: null },
    { title: 'Two, part', page: 5 },
  ];
  const cases = [
    ['no outline', [mark('a', 1), mark('b', 4)], [], [[null, ['a', 'b']]]],
    [
      'before the first chapter, in one, in the last of two on a page',
      [mark('a', 1), mark('b', 2), mark('c', 4), mark('d', 9)],
      chapters,
      [
        [null, ['a']],
        ['One', ['b', 'c']],
        ['Two, part', ['d']],
      ],
    ],
    [
      'not found in this version',
      [mark('a', 3), mark('x', 1, 'amber', 'q', '', true)],
      chapters,
      [
        ['One', ['a']],
        ['lost', ['x']],
      ],
    ],
  ];
  for (const [what, marks, outline, expected] of cases)
    assert.deepEqual(
      groupByChapter(marks, outline).map((g) => [g.lost ? 'lost' : g.title, g.marks.map((m) => m.id)]),
      expected,
      what,
    );
});

test("a note's first words", () => {
  const cases = [
    ['', 3, ''],
    ['one two', 3, 'one two'],
    ['  one\ntwo  three four ', 3, 'one two three…'],
  ];
  for (const [note, count, expected] of cases) assert.equal(firstWords(note, count), expected);
});
