import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clippedToImage } from '../../../ui/document/canvas-source-rect.js';

test('a source rectangle past its image is clipped to it, the destination in the same proportion', () => {
  // An image of 100 × 50; arguments: sx, sy, sw, sh, dx, dy, dw, dh.
  const cases = [
    ['within the image', [10, 10, 50, 20, 0, 0, 100, 40], null],
    ['the whole image exactly', [0, 0, 100, 50, 5, 5, 100, 50], null],
    [
      'past the right and bottom, drawn at twice the size',
      [50, 25, 100, 50, 0, 0, 200, 100],
      [50, 25, 50, 25, 0, 0, 100, 50],
    ],
    ['before the left and top', [-20, -10, 40, 20, 100, 100, 40, 20], [0, 0, 20, 10, 120, 110, 20, 10]],
    ['a negative width names the same rectangle', [150, 0, -100, 50, 100, 0, -100, 50], [50, 0, 50, 50, 0, 0, 50, 50]],
    ['wholly outside the image', [200, 0, 10, 10, 0, 0, 10, 10], null],
    ['an empty rectangle', [0, 0, 0, 10, 0, 0, 10, 10], null],
  ];
  for (const [what, args, expected] of cases) assert.deepEqual(clippedToImage(args, 100, 50), expected, what);
});
