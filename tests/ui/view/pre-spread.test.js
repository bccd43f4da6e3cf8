// Recognising scanned two-page spreads from a page's pixels.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  analyzePixels,
  inkColumns,
  pagesToSampleForPreSpread,
  sampleWidth,
  spreadMeasures,
} from '../../../ui/view/pre-spread.js';

describe('sample pages', () => {
  for (const [count, expected] of [
    [0, [1]],
    [1, [1]],
    [2, [2]],
    [3, [2, 3]],
    [4, [2, 3, 4]],
    [5, [2, 3, 4]],
    [8, [2, 3, 4]],
    [9, [2, 3, 4, 5]],
    [100, [2, 3, 4, 50]],
  ]) {
    test(`${count} pages`, () => assert.deepEqual(pagesToSampleForPreSpread(count), expected));
  }
});

test('sample width stays within 180 and 320 pixels', () => {
  assert.deepEqual([100, 250.7, 1190].map(sampleWidth), [180, 250, 320]);
});

/**
 * An RGBA sample of `width` × `height` on white, with lines of grey "text"
 * (every fourth pair of rows) over the column ranges `blocks`.
 */
function page(width, height, blocks) {
  const rgba = new Uint8ClampedArray(width * height * 4).fill(255);
  for (let y = 10; y < height - 10; y++) {
    if (y % 4 >= 2) continue;
    for (const [from, to] of blocks) {
      for (let x = from; x < to; x++) rgba.fill(90, (y * width + x) * 4, (y * width + x) * 4 + 3);
    }
  }
  return rgba;
}

const W = 320;
const twoPages = (height) =>
  page(W, height, [
    [20, 145],
    [175, 300],
  ]);

describe('one page', () => {
  test('ink columns: white is 0, black is 1', () => {
    const rgba = new Uint8ClampedArray([255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0]);
    assert.deepEqual([...inkColumns(rgba, 2, 2)], [0, 1], 'alpha is ignored');
  });

  test('a two-page scan with a pale gutter is strong', () => {
    const height = Math.floor(W / 1.41);
    const measures = spreadMeasures(inkColumns(twoPages(height), W, height));
    assert.ok(measures.gutterContrast > 0.1, `gutter contrast ${measures.gutterContrast}`);
    assert.ok(measures.symDiff < 0.05, `symmetry ${measures.symDiff}`);
    assert.deepEqual(analyzePixels(twoPages(height), W, height, 1.41), { strong: true, preSpread: true });
  });

  test('a landscape page of ratio 1.30 is never strong, but counts as pre-spread', () => {
    const height = Math.floor(W / 1.3);
    assert.deepEqual(analyzePixels(twoPages(height), W, height, 1.3), { strong: false, preSpread: true });
  });

  test('a portrait page is neither, whatever its content', () => {
    assert.deepEqual(analyzePixels(twoPages(200), W, 200, 1.2), { strong: false, preSpread: false });
  });

  test('asymmetric ink fails: text on the left half only', () => {
    const height = Math.floor(W / 1.41);
    const rgba = page(W, height, [
      [20, 145],
      [255, 300],
    ]);
    const { symDiff } = spreadMeasures(inkColumns(rgba, W, height));
    assert.ok(symDiff >= 0.45, `symmetry ${symDiff}`);
    assert.deepEqual(analyzePixels(rgba, W, height, 1.41), { strong: false, preSpread: false });
  });

  test('a wide page without a pale middle fails: text runs across', () => {
    const height = Math.floor(W / 1.41);
    const rgba = page(W, height, [[20, 300]]);
    assert.deepEqual(analyzePixels(rgba, W, height, 1.41), { strong: false, preSpread: false });
  });
});
