import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  logicalX,
  logicalXFraction,
  logicalY,
  logicalViewportWidth,
  turnFromFraction,
} from '../../../ui/base/coordinates.js';

describe('stage click zones', () => {
  for (const [f, expected] of [
    [0.05, -1],
    [0.0999, -1],
    [0.1, 0],
    [0.5, 0],
    [0.9, 0],
    [0.9001, 1],
    [0.95, 1],
  ]) {
    test(`at ${f} of the width`, () => assert.equal(turnFromFraction(f), expected));
  }
});

describe('logical coordinates', () => {
  // A 1,600 × 1,000 window; the turned viewport covers it.
  const rect = { left: 0, top: 0, right: 1600, bottom: 1000, width: 1600, height: 1000 };
  const point = { x: 400, y: 100 };
  for (const [rotation, fraction, y, x, width] of [
    [0, 0.25, 100, 400, 1600],
    [90, 0.1, 1200, 100, 1000],
    [270, 0.9, 400, 900, 1000],
  ]) {
    test(`rotation ${rotation}`, () => {
      assert.equal(logicalXFraction(point, rect, rotation), fraction);
      assert.equal(logicalY(point, rotation, 1600), y);
      assert.equal(logicalX(point, rect, rotation), x);
      assert.equal(logicalViewportWidth(rect, rotation), width);
    });
  }

  test('turned by 90, the top tenth of the window turns back; by 270, forward', () => {
    assert.equal(turnFromFraction(logicalXFraction({ x: 800, y: 50 }, rect, 90)), -1);
    assert.equal(turnFromFraction(logicalXFraction({ x: 800, y: 50 }, rect, 270)), 1);
  });
});
