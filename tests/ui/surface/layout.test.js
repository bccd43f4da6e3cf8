// Sizing of page pictures: fit scale, bitmap and display sizes, spread
// composition and the gutter bands, on an A4 page (595 × 842 PDF units).
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  fitColumns,
  fitScale,
  gutterBands,
  gutterWidth,
  bitmapShrink,
  MAX_PICTURE_PIXELS,
  pictureSize,
  spreadSize,
  wheelZoom,
  ZOOM_MAX,
  ZOOM_MIN,
} from '../../../ui/surface/layout.js';

const A4 = { pageWidth: 595, pageHeight: 842 };
const STAGE = { stageWidth: 1000, stageHeight: 800 };

// The page's size at a scale, as the PDF library gives it for an unrotated page.
const deviceSize = (renderScale, dpr) => ({
  width: A4.pageWidth * renderScale * dpr,
  height: A4.pageHeight * renderScale * dpr,
});

const close = (actual, expected, digits = 7) =>
  assert.ok(Math.abs(actual - expected) < 10 ** -digits, `${actual} is not ${expected}`);

describe('fit scale', () => {
  for (const [name, args, expected] of [
    ['one column is limited by the height', { ...A4, ...STAGE, columns: 1 }, 0.8931116],
    ['two columns are limited by the width', { ...A4, ...STAGE, columns: 2 }, 0.8],
    ['a landscape page is limited by the width', { pageWidth: 842, pageHeight: 595, ...STAGE }, 952 / 842],
    ['a stage within the margins fits nothing', { ...A4, stageWidth: 48, stageHeight: 40 }, -8 / 842],
  ]) {
    test(name, () => close(fitScale(args), expected));
  }

  test('the height limit is exact for the A4 example', () => {
    assert.equal(fitScale({ ...A4, ...STAGE, columns: 1 }), 752 / 842);
  });

  for (const [spreadOn, count, columns] of [
    [false, 10, 1],
    [true, 1, 1],
    [true, 2, 2],
    [true, 300, 2],
    [true, 0, 1],
  ]) {
    test(`spread ${spreadOn ? 'on' : 'off'} with ${count} pages fits ${columns} column(s)`, () => {
      assert.equal(fitColumns(spreadOn, count), columns);
    });
  }
});

describe('picture sizes', () => {
  const single = fitScale({ ...A4, ...STAGE, columns: 1 });
  const spread = fitScale({ ...A4, ...STAGE, columns: 2 });

  for (const [name, renderScale, dpr, expected] of [
    ['A4 fitted, density 2', single, 2, [1062, 1504, 531, 752]],
    ['A4 fitted, density 1', single, 1, [531, 752, 531, 752]],
    ['A4 in a spread, density 2', spread, 2, [952, 1347, 476, 673]],
    ['A4 fitted at zoom 4, density 2', single * 4, 2, [4251, 6016, 2125, 3008]],
    ['A4 in a spread, density 1.25', spread, 1.25, [595, 842, 476, 673]],
  ]) {
    test(name, () => {
      const size = pictureSize(deviceSize(renderScale, dpr), dpr);
      assert.deepEqual([size.bitmapWidth, size.bitmapHeight, size.displayWidth, size.displayHeight], expected);
    });
  }
});

test('a picture beyond the bitmap limit shrinks to it, keeping its proportions', () => {
  assert.equal(bitmapShrink(deviceSize(fitScale({ ...A4, ...STAGE }) * 4, 2)), 1);
  const shrink = bitmapShrink({ width: 20000, height: 20000 });
  assert.ok(Math.abs(shrink - 0.4096) < 1e-4, String(shrink));
  assert.ok((20000 * shrink) ** 2 <= MAX_PICTURE_PIXELS);
});

test('a hair-thin page still gets a picture one pixel wide', () => {
  assert.deepEqual(pictureSize({ width: 0.4, height: 900 }, 2), {
    bitmapWidth: 1,
    bitmapHeight: 900,
    displayWidth: 1,
    displayHeight: 450,
  });
});

describe('spread composition', () => {
  const page = pictureSize(deviceSize(0.8, 2), 2);

  test('two A4 pages side by side', () => {
    assert.deepEqual(spreadSize(page, page), {
      bitmapWidth: 1904,
      bitmapHeight: 1347,
      displayWidth: 952,
      displayHeight: 673,
    });
  });

  test('pages of different heights take the taller height', () => {
    const short = { bitmapWidth: 900, bitmapHeight: 1000, displayWidth: 450, displayHeight: 500 };
    assert.deepEqual(spreadSize(short, page), {
      bitmapWidth: 1852,
      bitmapHeight: 1347,
      displayWidth: 926,
      displayHeight: 673,
    });
    assert.deepEqual(spreadSize(page, short), spreadSize(short, page));
  });

  for (const [compositeWidth, expected] of [
    [1904, 22.848],
    [667, 8.004],
    [666, 8],
    [400, 8],
  ]) {
    test(`a composite ${compositeWidth} bitmap pixels wide has gutter bands ${expected} wide`, () => {
      close(gutterWidth(compositeWidth), expected, 9);
    });
  }

  test('the bands meet at the seam and shade towards it', () => {
    const [left, right] = gutterBands(952, 1904);
    close(left.x, 952 - 22.848, 9);
    close(left.width, 22.848, 9);
    assert.equal(left.x + left.width, 952);
    assert.equal(left.clearAt, left.x);
    assert.equal(left.shadeAt, 952);
    assert.equal(right.x, 952);
    close(right.width, 22.848, 9);
    assert.equal(right.clearAt, right.x + right.width);
    assert.equal(right.shadeAt, 952);
  });

  test('the seam of unequal pages lies at the left bitmap width', () => {
    const [left, right] = gutterBands(900, 1852);
    assert.equal(left.shadeAt, 900);
    assert.equal(right.x, 900);
    close(right.width, 1852 * 0.012, 9);
  });
});

describe('Ctrl+wheel zoom steps', () => {
  const steps = (deltas, from = 1) => deltas.reduce(wheelZoom, from);
  const close = (actual, expected) => assert.ok(Math.abs(actual - expected) < 1e-9, `${actual} is not ${expected}`);

  test('one step up, two steps up, one step down', () => {
    close(steps([-1]), 1.1);
    close(steps([-1, -1]), 1.21);
    close(steps([1]), 1 / 1.1);
    assert.deepEqual(
      [steps([-1]), steps([-1, -1]), steps([1])].map((z) => Math.round(z * 100)),
      [110, 121, 91],
    );
  });

  test('a step with no vertical movement zooms out', () => close(steps([0]), 1 / 1.1));

  test('steps stop at the limits', () => {
    assert.equal(steps(Array(8).fill(1)), ZOOM_MIN);
    assert.equal(steps(Array(30).fill(-1)), ZOOM_MAX);
  });
});
