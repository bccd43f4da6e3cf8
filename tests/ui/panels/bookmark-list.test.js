import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { ribbonPlaces, toggleInList } from '../../../ui/panels/bookmark-list.js';

describe('bookmarks', () => {
  test('a page is added in order and removed again', () => {
    const list = [2, 9];
    assert.equal(toggleInList(list, 5), true);
    assert.deepEqual(list, [2, 5, 9]);
    assert.equal(toggleInList(list, 12), true);
    assert.equal(toggleInList(list, 2), false);
    assert.deepEqual(list, [5, 9, 12]);
  });

  for (const [pages, marked, expected] of [
    [[4, 5], [4], ['53.5%']],
    [[4, 5], [5], ['3.5%']],
    [
      [4, 5],
      [4, 5],
      ['53.5%', '3.5%'],
    ],
    [[4], [4], [null]],
    [[7], [6], []],
    [[], [1], []],
  ]) {
    test(`ribbons of view ${pages} with ${marked} marked`, () =>
      assert.deepEqual(
        ribbonPlaces(pages, (p) => marked.includes(p)),
        expected,
      ));
  }
});
