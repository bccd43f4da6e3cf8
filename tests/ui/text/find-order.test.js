import { test } from 'node:test';
import assert from 'node:assert/strict';
import { matchOrdinal, matchTotal, searchOrder, stepMatch } from '../../../ui/text/find-order.js';

test('a search visits the pages from the current one and round', () => {
  assert.deepEqual(searchOrder(3, 5), [3, 4, 5, 1, 2]);
  assert.deepEqual(searchOrder(1, 2), [1, 2]);
});

test('matches are stepped through in reading order, wrapping at the ends', () => {
  const counts = [0, 2, 0, 1];
  const cases = [
    ['within a page', { page: 2, index: 0 }, 1, { page: 2, index: 1, wrapped: false }],
    ['to the next page with matches', { page: 2, index: 1 }, 1, { page: 4, index: 0, wrapped: false }],
    ['wraps to the first', { page: 4, index: 0 }, 1, { page: 2, index: 0, wrapped: true }],
    ['back within a page', { page: 2, index: 1 }, -1, { page: 2, index: 0, wrapped: false }],
    ['back to the last match of the page before', { page: 4, index: 0 }, -1, { page: 2, index: 1, wrapped: false }],
    ['wraps back to the last', { page: 2, index: 0 }, -1, { page: 4, index: 0, wrapped: true }],
  ];
  for (const [what, current, direction, expected] of cases)
    assert.deepEqual(stepMatch(counts, current, direction), expected, what);
  assert.deepEqual(stepMatch([1, undefined, 3], { page: 1, index: 0 }, 1), { unknown: 2 });
  assert.equal(stepMatch([0, 0], { page: 1, index: -1 }, 1), null);
  assert.deepEqual(stepMatch([0, 1], { page: 1, index: -1 }, 1), { page: 2, index: 0, wrapped: false });
});

test('a match is numbered once the pages before it are counted', () => {
  assert.equal(matchOrdinal([2, 0, 3], { page: 3, index: 1 }), 4);
  assert.equal(matchOrdinal([undefined, 1], { page: 2, index: 0 }), null);
  assert.equal(matchTotal([2, 0, 3]), 5);
  assert.equal(matchTotal([2, undefined]), null);
});
