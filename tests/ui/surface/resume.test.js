import { test } from 'node:test';
import assert from 'node:assert/strict';
import { restoredPosition } from '../../../ui/surface/resume.js';

test('resumed position', () => {
  const cases = [
    [{ page: 7, zoom: 1.5 }, 10, { page: 7, zoom: 1.5 }],
    [{ page: 11, zoom: 2 }, 10, { page: 1, zoom: 2 }],
    [{ page: 0 }, 10, { page: 1, zoom: 1 }],
    [{ page: -3, zoom: 0 }, 10, { page: 1, zoom: 1 }],
    [{ page: '3', zoom: '2' }, 10, { page: 1, zoom: 1 }],
    [{ page: 2.5 }, 10, { page: 1, zoom: 1 }],
    [null, 10, { page: 1, zoom: 1 }],
    // A damaged or hand-edited zoom is brought within the zoom limits.
    [{ page: 10, zoom: 9 }, 10, { page: 10, zoom: 4 }],
    [{ page: 2, zoom: 1e300 }, 10, { page: 2, zoom: 4 }],
    [{ page: 2, zoom: 0.001 }, 10, { page: 2, zoom: 0.5 }],
    [{ page: 2, zoom: -3 }, 10, { page: 2, zoom: 0.5 }],
  ];
  for (const [saved, numPages, expected] of cases) {
    assert.deepEqual(restoredPosition(saved, numPages), expected, JSON.stringify(saved));
  }
});
