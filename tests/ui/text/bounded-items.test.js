import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { boundedTextItems } from '../../../ui/text/bounded-items.js';

const item = (str, x, y, width = 10, height = 8) => ({
  str,
  dir: 'ltr',
  transform: [height, 0, 0, height, x, y],
  width,
  height,
  fontName: 'g_f1',
  hasEOL: false,
});

describe('boundedTextItems', () => {
  test('a page within the limit keeps its items as they are', () => {
    const items = [item('a', 0, 10), { type: 'beginMarkedContent' }, item('b', 20, 10)];
    assert.equal(boundedTextItems(items, 3), items);
  });

  test('past the limit, each band becomes one item read left to right, top band first', () => {
    const items = [
      item('right', 50, 700),
      item('low', 0, 100),
      item('left', 0, 700.3),
      item(' ', 30, 700),
      item('mid', 10, 400),
    ];
    const bounded = boundedTextItems(items, 3);
    assert.deepEqual(
      bounded.map((b) => b.str),
      ['left right', 'mid', 'low'],
    );
    assert.deepEqual(bounded[0].transform.slice(4), [0, 700.3]);
    assert.equal(bounded[0].width, 60);
    assert.ok(bounded.every((b) => b.hasEOL));
  });

  test('any number of items on distinct baselines comes down to the limit, no text lost', () => {
    for (const count of [1001, 50000, 300000]) {
      const items = Array.from({ length: count }, (_, i) => item(`w${i}`, (i * 7) % 500, (i * 13) % 800));
      const bounded = boundedTextItems(items, 1000);
      assert.ok(bounded.length <= 1000, `${count}: ${bounded.length} items`);
      const words = bounded.flatMap((b) => b.str.split(' '));
      assert.equal(words.length, count);
      assert.equal(new Set(words).size, count);
    }
  });
});
