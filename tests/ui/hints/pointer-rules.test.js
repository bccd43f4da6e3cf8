import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { edgeHintSides, topbarShown } from '../../../ui/hints/pointer-rules.js';

describe('pointer near the edges', () => {
  for (const [y, held, expected] of [
    [0, false, true],
    [55.9, false, true],
    [56, false, null],
    [90, false, null],
    [90.1, false, false],
    [400, false, false],
    [400, true, null],
    [30, true, true],
  ]) {
    test(`top bar at ${y} px${held ? ' with the jump box open' : ''}`, () =>
      assert.equal(topbarShown(y, held), expected));
  }

  for (const [x, expected] of [
    [0, [true, false]],
    [55, [true, false]],
    [56, [false, false]],
    [944, [false, false]],
    [945, [false, true]],
  ]) {
    test(`edge hints at x ${x} of 1000`, () => {
      const { left, right } = edgeHintSides(x, 1000);
      assert.deepEqual([left, right], expected);
    });
  }
});
