import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spreadStartOf, turnTargetOf, viewPagesOf } from '../../../ui/surface/spread.js';

// Every view reached by turning from `start` until the turn is refused.
function walk(start, direction, count, spread) {
  const views = [];
  for (let at = start; ;) {
    const next = turnTargetOf(at, direction, count, spread);
    if (next === null) return views;
    views.push(next);
    at = next;
  }
}

describe('turn targets', () => {
  for (const [name, start, direction, count, spread, expected] of [
    ['single view forward to the end', 5, 1, 7, false, [6, 7]],
    ['single view back to the start', 3, -1, 7, false, [2, 1]],
    ['spread view of seven pages, forward from the cover', 1, 1, 7, true, [2, 4, 6]],
    ['spread view of seven pages, back from 6', 6, -1, 7, true, [4, 2, 1]],
    ['spread view of six pages ends on page 6 alone', 1, 1, 6, true, [2, 4, 6]],
    ['spread view from an odd page counts from its spread', 5, 1, 7, true, [6]],
  ]) {
    test(name, () => assert.deepEqual(walk(start, direction, count, spread), expected));
  }

  test('beyond either end is refused', () => {
    assert.equal(turnTargetOf(1, -1, 7, false), null);
    assert.equal(turnTargetOf(7, 1, 7, false), null);
    assert.equal(turnTargetOf(1, -1, 7, true), null);
    assert.equal(turnTargetOf(7, 1, 7, true), null, 'page 7 is in the last spread, 6-7');
  });
});

describe('spread rules', () => {
  test('spreadStart in spread view', () => {
    assert.deepEqual(
      [1, 2, 3, 4, 5].map((p) => spreadStartOf(p, true)),
      [1, 2, 2, 4, 4],
    );
  });

  test('spreadStart in single view is the page itself', () => {
    assert.deepEqual(
      [1, 2, 3].map((p) => spreadStartOf(p, false)),
      [1, 2, 3],
    );
  });

  for (const [name, first, count, active, expected] of [
    ['the cover alone', 1, 7, true, [1]],
    ['a pair', 2, 7, true, [2, 3]],
    ['an odd page shows its pair', 5, 7, true, [4, 5]],
    ['seven pages at 6 show 6 and 7', 6, 7, true, [6, 7]],
    ['six pages at 6 show 6 alone', 6, 6, true, [6]],
    ['a one-page document', 1, 1, true, [1]],
    ['single view', 5, 7, false, [5]],
  ]) {
    test(`visible pages: ${name}`, () => assert.deepEqual(viewPagesOf(first, count, active), expected));
  }
});
