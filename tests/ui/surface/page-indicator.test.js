import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { MAX_LABEL_LENGTH, printedLabels } from '../../../ui/document/page-labels.js';
import { indicatorText } from '../../../ui/surface/page-indicator.js';

const FRONT = ['i', 'ii', 'iii', 'iv', '1', '2', '3', '4', '5', '6'];

describe('page indicator with labels', () => {
  const labels = printedLabels(FRONT, 10);
  for (const [pages, expected] of [
    [[3], 'iii · 3 / 10'],
    [[2, 3], 'ii-iii · 2-3 / 10'],
    [[4, 5], 'iv-1 · 4-5 / 10'],
    [[7], '3 · 7 / 10'],
  ]) {
    test(`${pages.join('-')} reads ${expected}`, () => assert.equal(indicatorText(pages, 10, labels), expected));
  }

  test('where the labels are the positions, the plain form stays', () => {
    const late = printedLabels(['Cover', '2', '3', '4'], 4);
    assert.equal(indicatorText([2, 3], 4, late), '2-3 / 4');
    assert.equal(indicatorText([1], 4, late), 'Cover · 1 / 4');
    assert.equal(indicatorText([5], 120), '5 / 120');
  });

  test('labels are isolated where the line could reorder them', () => {
    const mixed = printedLabels(['i', 'א-2', '3'], 3);
    for (const [pages, direction, expected] of [
      [[1], 'ltr', 'i · 1 / 3'],
      [[2], 'ltr', '\u2068א-2\u2069 · 2 / 3'],
      [[1], 'rtl', '\u2068i\u2069 · 1 / 3'],
      [[1, 2], 'rtl', '\u2068i\u2069-\u2068א-2\u2069 · 1-2 / 3'],
      [[3], 'rtl', '3 / 3'],
    ]) {
      assert.equal(indicatorText(pages, 3, mixed, direction), expected, `${pages} ${direction}`);
    }
  });

  test('a spoofing label shows its own order, cut to length', () => {
    const labels = printedLabels(['\u202e12', 'M'.repeat(100)], 2);
    assert.equal(indicatorText([1], 2, labels), '12 · 1 / 2');
    assert.equal(indicatorText([2], 2, labels), `${'M'.repeat(MAX_LABEL_LENGTH - 1)}… · 2 / 2`);
  });
});
