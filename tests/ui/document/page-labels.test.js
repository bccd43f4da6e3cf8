import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { labelOf, labelText, MAX_LABEL_LENGTH, pageLabelled, printedLabels } from '../../../ui/document/page-labels.js';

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

describe('a label as the interface shows it', () => {
  const long = 'M'.repeat(2_000_000);
  for (const [name, raw, expected] of [
    ['a short label as it is', 'xii', 'xii'],
    ['exactly the longest kept whole', 'a'.repeat(MAX_LABEL_LENGTH), 'a'.repeat(MAX_LABEL_LENGTH)],
    [
      'one letter more is cut, with an ellipsis',
      'a'.repeat(MAX_LABEL_LENGTH + 1),
      `${'a'.repeat(MAX_LABEL_LENGTH - 1)}…`,
    ],
    ['two million letters are cut', long, `${'M'.repeat(MAX_LABEL_LENGTH - 1)}…`],
    ['letters beyond the first plane count once', '𝔸'.repeat(40), `${'𝔸'.repeat(MAX_LABEL_LENGTH - 1)}…`],
    ['a right-to-left override is dropped', '\u202e12', '12'],
    ['marks, embeddings and isolates are dropped', '\u200fA\u202a-\u202c\u20661\u2069\u061c\u200e', 'A-1'],
    ['other control characters are dropped', 'iv\u0000\u0007\u009b', 'iv'],
    ['controls are dropped before the trim', '\u202e  7 \u202c', '7'],
    ['right-to-left letters stay', 'א-3', 'א-3'],
    ['no text is no label', 42, ''],
  ]) {
    test(name, () => assert.equal(labelText(raw), expected));
  }

  test('labels that differ only after the cut cannot name their pages', () => {
    const base = 'M'.repeat(40);
    assert.deepEqual(printedLabels([`${base}I`, `${base}II`, 'x'], 3), [null, null, 'x']);
  });

  test('a label of controls only falls back to its position', () => {
    assert.deepEqual(printedLabels(['\u202e', 'b'], 2), [null, 'b']);
  });
});
