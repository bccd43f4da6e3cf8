import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { turnFromFraction } from '../../../ui/base/coordinates.js';
import { ribbonPlaces } from '../../../ui/panels/bookmark-list.js';
import { readsRightToLeft, screenOrder, turnTowards } from '../../../ui/surface/reading-direction.js';

describe('a right-to-left book', () => {
  test('a click in the right tenth goes back, in the left tenth forward', () => {
    assert.equal(turnTowards(turnFromFraction(0.95), true), -1);
    assert.equal(turnTowards(turnFromFraction(0.05), true), 1);
    assert.equal(turnTowards(turnFromFraction(0.5), true), 0);
    assert.equal(turnTowards(turnFromFraction(0.95), false), 1);
  });

  test('the later page of a spread lies on the left, and its ribbon with it', () => {
    assert.deepEqual(screenOrder([2, 3], true), [3, 2]);
    assert.deepEqual(screenOrder([2, 3], false), [2, 3]);
    assert.deepEqual(
      ribbonPlaces(screenOrder([2, 3], true), (p) => p === 2),
      ['3.5%'],
    );
    assert.deepEqual(
      ribbonPlaces(screenOrder([2, 3], true), (p) => p === 3),
      ['53.5%'],
    );
  });

  for (const [saved, documentAsks, expected] of [
    [null, true, true],
    [null, false, false],
    [{ page: 4 }, true, true],
    [{ direction: 'ltr' }, true, false],
    [{ direction: 'rtl' }, false, true],
    [{ direction: 'sideways' }, false, false],
  ]) {
    test(`saved ${JSON.stringify(saved)}, the document ${documentAsks ? 'asks' : 'does not ask'} → ${expected ? 'right to left' : 'left to right'}`, () =>
      assert.equal(readsRightToLeft(saved, documentAsks), expected));
  }
});
