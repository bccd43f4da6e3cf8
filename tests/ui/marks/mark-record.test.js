import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isMarkRecord, makeMark, marksInOrder, setAsideBroken } from '../../../ui/marks/mark-record.js';

const quad = (top, left = 10) => [left, top, left + 50, top, left, top - 10, left + 50, top - 10];
const mark = (id, page, top, more = {}) => ({
  ...makeMark({ id, page, quads: [quad(top)], quote: 'words', now: 5 }),
  ...more,
});

test('a sound record is told from broken ones', () => {
  assert.ok(isMarkRecord(mark('a', 1, 700)));
  const broken = [
    null,
    'text',
    { ...mark('a', 1, 700), id: '' },
    { ...mark('a', 1, 700), page: 0 },
    { ...mark('a', 1, 700), quads: [[1, 2, 3]] },
    { ...mark('a', 1, 700), quote: '' },
    { ...mark('a', 1, 700), colour: 'black' },
    { ...mark('a', 1, 700), note: 7 },
    { ...mark('a', 1, 700), changed: 'soon' },
  ];
  for (const record of broken) assert.equal(isMarkRecord(record), false, JSON.stringify(record));
});

test('what cannot be read is set aside whole, never dropped', () => {
  const good = mark('a', 1, 700);
  const cases = [
    ['no highlights', {}, {}, false],
    ['all sound', { highlights: [good] }, { highlights: [good] }, false],
    ['a broken record', { highlights: [good, { id: 3 }] }, { highlights: [good], highlightsAside: [{ id: 3 }] }, true],
    ['no list', { highlights: { a: 1 } }, { highlights: [], highlightsAside: [{ a: 1 }] }, true],
    [
      'added to what was aside',
      { highlights: ['x'], highlightsAside: ['y'] },
      { highlights: [], highlightsAside: ['y', 'x'] },
      true,
    ],
  ];
  for (const [what, entry, expected, changed] of cases) {
    assert.equal(setAsideBroken(entry), changed, what);
    assert.deepEqual(entry, expected, what);
  }
});

test('highlights come in reading order: page, top to bottom, left to right, lost ones last on their page', () => {
  const entry = {
    highlights: [
      mark('c', 2, 700),
      mark('b', 1, 300),
      mark('lost', 1, 800, { lost: true }),
      mark('a', 1, 700),
      { ...mark('a2', 1, 700), quads: [quad(700, 100)] },
      'broken',
    ],
  };
  assert.deepEqual(
    marksInOrder(entry).map((m) => m.id),
    ['a', 'a2', 'b', 'lost', 'c'],
  );
  assert.deepEqual(
    marksInOrder(entry, new Set([2, 9])).map((m) => m.id),
    ['c'],
    'those of some pages only',
  );
});
