import { test } from 'node:test';
import assert from 'node:assert/strict';
import { placeBeside } from '../../../ui/peek/peek-place.js';

const FRAME = { width: 1000, height: 800 };

test('a peek stands below its anchor, above it when it does not fit below, and within the frame', () => {
  const cases = [
    [
      'below',
      { left: 100, top: 100, right: 160, bottom: 120 },
      { width: 400, height: 200 },
      { left: 100, top: 128, width: 400, height: 200 },
    ],
    [
      'above, near the bottom',
      { left: 100, top: 700, right: 160, bottom: 720 },
      { width: 400, height: 200 },
      { left: 100, top: 492, width: 400, height: 200 },
    ],
    [
      'pushed in from the right edge',
      { left: 900, top: 100, right: 960, bottom: 120 },
      { width: 400, height: 100 },
      { left: 592, top: 128, width: 400, height: 100 },
    ],
    [
      'cut on the roomier side',
      { left: 10, top: 300, right: 60, bottom: 320 },
      { width: 1200, height: 900 },
      { left: 8, top: 328, width: 984, height: 464 },
    ],
    [
      'cut above when above is roomier',
      { left: 10, top: 500, right: 60, bottom: 520 },
      { width: 300, height: 900 },
      { left: 10, top: 8, width: 300, height: 484 },
    ],
  ];
  for (const [what, anchor, size, expected] of cases)
    assert.deepEqual(placeBeside(anchor, size, FRAME), expected, what);
});
