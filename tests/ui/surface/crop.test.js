import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  CROP_MARGIN,
  cropBoxes,
  cropFor,
  croppedArea,
  cropSamplePages,
  inkBounds,
  isCrop,
} from '../../../ui/surface/crop.js';

const box = (left, top, right, bottom) => ({ left, top, right, bottom });
const close = (actual, expected) => {
  for (const key of Object.keys(expected))
    assert.ok(Math.abs(actual[key] - expected[key]) < 1e-9, `${key}: ${actual[key]} ≠ ${expected[key]}`);
};

/** White RGBA pixels with black rectangles [x0, y0, x1, y1) and single dark specks [x, y]. */
function pixels(width, height, rects, specks = []) {
  const data = new Uint8ClampedArray(width * height * 4).fill(255);
  const ink = (x, y) => data.fill(0, (y * width + x) * 4, (y * width + x) * 4 + 3);
  for (const [x0, y0, x1, y1] of rects) for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) ink(x, y);
  for (const [x, y] of specks) ink(x, y);
  return data;
}

describe('print bounds of a sampled page', () => {
  test('the box around every printed area, in fractions', () => {
    const data = pixels(200, 300, [
      [40, 60, 150, 90],
      [50, 100, 160, 240],
    ]);
    close(inkBounds(data, 200, 300), box(0.2, 0.2, 0.8, 0.8));
  });

  test('a blank page has none', () => assert.equal(inkBounds(pixels(100, 100, []), 100, 100), null));

  test('a lone speck of dust in the margin does not widen the box', () => {
    const data = pixels(
      400,
      600,
      [[100, 150, 300, 450]],
      [
        [5, 5],
        [390, 590],
      ],
    );
    close(inkBounds(data, 400, 600), box(0.25, 0.25, 0.75, 0.75));
  });

  test('light grey is paper, not print', () => {
    const data = pixels(100, 100, [[20, 20, 80, 80]]);
    for (let i = 0; i < 10 * 4; i += 4) data.fill(235, i, i + 3); // a pale band along the top row
    close(inkBounds(data, 100, 100), box(0.2, 0.2, 0.8, 0.8));
  });
});

describe('one crop for the whole book', () => {
  const m = CROP_MARGIN;

  test('odd and even pages each get the union of their print, sharing top and bottom, with the margin kept', () => {
    const crop = cropBoxes([
      { page: 3, bounds: box(0.3, 0.2, 0.8, 0.7) },
      { page: 5, bounds: box(0.32, 0.25, 0.78, 0.75) },
      { page: 4, bounds: box(0.2, 0.22, 0.68, 0.72) },
      { page: 6, bounds: box(0.18, 0.21, 0.7, 0.74) },
    ]);
    close(crop.odd, box(0.3 - m, 0.2 - m, 0.8 + m, 0.75 + m));
    close(crop.even, box(0.18 - m, 0.2 - m, 0.7 + m, 0.75 + m));
  });

  test('blank sample pages count for nothing', () => {
    const crop = cropBoxes([
      { page: 2, bounds: null },
      { page: 3, bounds: box(0.3, 0.3, 0.7, 0.7) },
      { page: 4, bounds: box(0.25, 0.3, 0.65, 0.7) },
    ]);
    close(crop.odd, box(0.3 - m, 0.3 - m, 0.7 + m, 0.7 + m));
    close(crop.even, box(0.25 - m, 0.3 - m, 0.65 + m, 0.7 + m));
  });

  test('a parity without print takes the other one mirrored', () => {
    const crop = cropBoxes([
      { page: 3, bounds: box(0.3, 0.2, 0.8, 0.7) },
      { page: 4, bounds: null },
    ]);
    close(crop.even, box(0.2 - m, 0.2 - m, 0.7 + m, 0.7 + m));
  });

  test('the margin never reaches beyond the page', () => {
    const crop = cropBoxes([
      { page: 1, bounds: box(0.005, 0.3, 0.5, 0.995) },
      { page: 2, bounds: box(0.5, 0.3, 0.6, 0.6) },
    ]);
    close(crop.odd, box(0, 0.3 - m, 0.5 + m, 1));
  });

  for (const [name, samples] of [
    [
      'no printed sample',
      [
        { page: 2, bounds: null },
        { page: 3, bounds: null },
      ],
    ],
    ['no sample at all', []],
    [
      'print up to the edges',
      [
        { page: 2, bounds: box(0.005, 0.004, 0.996, 0.995) },
        { page: 3, bounds: box(0, 0, 1, 1) },
      ],
    ],
  ]) {
    test(`nothing to crop: ${name}`, () => assert.equal(cropBoxes(samples), null));
  }

  test('pages take the box of their parity', () => {
    const crop = { odd: box(0.3, 0.1, 0.9, 0.9), even: box(0.1, 0.1, 0.7, 0.9) };
    assert.equal(cropFor(crop, 7), crop.odd);
    assert.equal(cropFor(crop, 8), crop.even);
    assert.equal(cropFor(null, 7), null);
  });

  test('the kept part of a page', () => {
    assert.deepEqual(croppedArea({ width: 600, height: 800 }, box(0.25, 0.1, 0.75, 0.6)), {
      x: 150,
      y: 80,
      width: 300,
      height: 400,
    });
    assert.deepEqual(croppedArea({ width: 600, height: 800 }, null), { x: 0, y: 0, width: 600, height: 800 });
  });

  test('a stored crop is taken only when it is two sound boxes', () => {
    const sound = { odd: box(0.3, 0.1, 0.9, 0.9), even: box(0.1, 0.1, 0.7, 0.9) };
    assert.equal(isCrop(sound), true);
    for (const bad of [
      null,
      {},
      { odd: sound.odd },
      { ...sound, even: box(0.7, 0.1, 0.1, 0.9) },
      { ...sound, odd: box(-0.1, 0, 1, 1) },
      { ...sound, odd: { left: '0', top: 0, right: 1, bottom: 1 } },
    ]) {
      assert.equal(isCrop(bad), false, JSON.stringify(bad));
    }
  });
});

describe('sample pages of the crop', () => {
  for (const [count, expected] of [
    [1, [1]],
    [2, [1, 2]],
    [3, [2, 3]],
    [10, [2, 3, 4, 5, 6, 7, 8, 9, 10]],
    [24, [2, 3, 6, 7, 10, 11, 15, 16, 19, 20, 23, 24]],
  ]) {
    test(`${count} pages: ${expected.join(', ')}`, () => assert.deepEqual(cropSamplePages(count), expected));
  }

  test('a long book is sampled in odd and even pages alike, the cover left out', () => {
    const pages = cropSamplePages(320);
    assert.equal(pages.length, 12);
    assert.equal(pages.filter((p) => p % 2 === 1).length, 6);
    assert.ok(!pages.includes(1));
  });
});
