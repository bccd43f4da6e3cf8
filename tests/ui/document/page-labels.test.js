import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { labelOf, pageLabelled, printedLabels } from '../../../ui/document/page-labels.js';

const FRONT = ['i', 'ii', 'iii', 'iv', '1', '2', '3', '4', '5', '6'];

describe('printed labels of a document', () => {
  for (const [name, raw, count, expected] of [
    ['roman front matter, then arabic', FRONT, 10, FRONT],
    ['labels trimmed', [' i ', 'ii', '1'], 3, ['i', 'ii', '1']],
    ['no labels', null, 3, null],
    ['labels for another page count', ['i', 'ii'], 3, null],
    ['labels that are the positions mean nothing', ['1', '2', '3'], 3, null],
    ['an empty label falls back to its position', ['A-1', '', 'A-3'], 3, ['A-1', null, 'A-3']],
    ['repeated labels all fall back', ['Cover', 'x', 'x', '1'], 4, ['Cover', null, null, '1']],
    ['a label that is no text falls back', ['a', 7, 'c'], 3, ['a', null, 'c']],
    ['only empty and repeated labels: none in effect', ['', 'x', 'x'], 3, null],
  ]) {
    test(name, () => assert.deepEqual(printedLabels(raw, count), expected));
  }

  test('a page shows under its label, or its position where it has none', () => {
    const labels = printedLabels(['A-1', '', 'A-3'], 3);
    assert.deepEqual(
      [1, 2, 3].map((n) => labelOf(labels, n)),
      ['A-1', '2', 'A-3'],
    );
    assert.equal(labelOf(null, 14), '14');
  });

  test('a label finds its page in either case, only when one page carries it', () => {
    const labels = printedLabels(['Cover', 'x', 'x', 'xii', '139'], 5);
    assert.equal(pageLabelled(labels, 'XII'), 4);
    assert.equal(pageLabelled(labels, ' 139 '), 5);
    assert.equal(pageLabelled(labels, 'x'), null, 'x is on two pages');
    assert.equal(pageLabelled(labels, ''), null);
    assert.equal(pageLabelled(null, '3'), null);
  });
});
