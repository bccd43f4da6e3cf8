import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { printedLabels } from '../../../ui/document/page-labels.js';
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
});
