// Where the overview puts its items, how the keys move through them, and
// which rows are built for a scroll position.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  gridOf,
  itemCount,
  itemOf,
  itemPages,
  itemPlace,
  loneSide,
  moveFrom,
  rowsNear,
  scrollToShow,
} from '../../../ui/overview/overview-layout.js';

describe('items: single pages, or the cover and then pairs', () => {
  for (const [count, spread, pages] of [
    [5, false, [[1], [2], [3], [4], [5]]],
    [1, true, [[1]]],
    [2, true, [[1], [2]]],
    [7, true, [[1], [2, 3], [4, 5], [6, 7]]],
    [8, true, [[1], [2, 3], [4, 5], [6, 7], [8]]],
    [0, true, []],
  ]) {
    test(`${count} pages${spread ? ' in spreads' : ''}`, () => {
      const n = itemCount(count, spread);
      assert.deepEqual(
        Array.from({ length: n }, (_, i) => itemPages(i, count, spread)),
        pages,
      );
      // Every page finds the item that holds it.
      for (const [i, item] of pages.entries()) for (const page of item) assert.equal(itemOf(page, spread), i);
    });
  }
});

describe('the grid', () => {
  const base = { width: 1000, slotWidth: 120, pictureHeight: 170, labelHeight: 24, gap: 28, padding: 28 };

  for (const [width, slotWidth, columns] of [
    [1000, 120, 6], // (1000 − 56 + 28) / 148 = 6.6
    [1000, 240, 3],
    [100, 240, 1], // narrower than one item: one column all the same
    [176, 120, 1],
    [324, 120, 2], // exactly two: 56 + 2 × 120 + 28
  ]) {
    test(`${width} px wide, items ${slotWidth} px: ${columns} columns`, () => {
      assert.equal(gridOf({ ...base, count: 10, width, slotWidth }).columns, columns);
    });
  }

  test('rows, height and the centred first column', () => {
    const grid = gridOf({ ...base, count: 13 });
    assert.equal(grid.rows, 3);
    assert.equal(grid.rowHeight, 170 + 24 + 28);
    assert.equal(grid.height, 2 * 28 + 3 * grid.rowHeight - 28);
    const used = 6 * 120 + 5 * 28;
    assert.equal(grid.left, (1000 - used) / 2);
  });

  test('items fill rows from the left, or from the right in a right-to-left book', () => {
    const grid = gridOf({ ...base, count: 13 });
    const pitch = 120 + 28;
    assert.deepEqual(itemPlace(grid, 0, false), { x: grid.left, y: 28 });
    assert.deepEqual(itemPlace(grid, 7, false), { x: grid.left + pitch, y: 28 + grid.rowHeight });
    assert.deepEqual(itemPlace(grid, 0, true), { x: grid.left + 5 * pitch, y: 28 });
    assert.deepEqual(itemPlace(grid, 7, true), { x: grid.left + 4 * pitch, y: 28 + grid.rowHeight });
  });

  test('the rows near a view: the visible ones and spare rows each side, within the grid', () => {
    const grid = gridOf({ ...base, count: 600 }); // 100 rows of 222 px
    assert.deepEqual(rowsNear(grid, 0, 700, 0), { first: 0, last: 3 });
    assert.deepEqual(rowsNear(grid, 0, 700, 2), { first: 0, last: 5 });
    assert.deepEqual(rowsNear(grid, 28 + 222 * 50 + 10, 700, 2), { first: 48, last: 55 });
    assert.deepEqual(rowsNear(grid, grid.height - 700, 700, 2), { first: 94, last: 99 });
    assert.deepEqual(rowsNear(gridOf({ ...base, count: 0 }), 0, 700, 2), { first: 0, last: -1 });
  });

  test('bringing an item into view scrolls only as far as needed', () => {
    const grid = gridOf({ ...base, count: 600 }); // rows of 222 px from 28 px down
    assert.equal(scrollToShow(grid, 6, 0, 700), 0, 'already visible');
    // Row 10 spans 2248 to 2442: its bottom and the padding at the view's bottom.
    assert.equal(scrollToShow(grid, 6 * 10, 0, 700), 2442 + 28 - 700, 'below');
    // Row 3 starts at 694: the padding above it at the view's top.
    assert.equal(scrollToShow(grid, 6 * 3, 2248, 700), 694 - 28, 'above');
    assert.equal(scrollToShow(grid, 0, 500, 700), 0);
  });
});

describe('moving through the grid', () => {
  const layout = { count: 23, columns: 5, rtl: false, rowsPerPage: 2 };
  for (const [from, step, rtl, to] of [
    [7, 'right', false, 8],
    [7, 'left', false, 6],
    [7, 'right', true, 6], // the screen's right is back in a right-to-left grid
    [7, 'left', true, 8],
    [0, 'left', false, 0], // stays at either end
    [22, 'right', false, 22],
    [7, 'down', false, 12],
    [7, 'up', false, 2],
    [2, 'up', false, 2], // the first row stays
    [19, 'down', false, 22], // a row above the last reaches the last item
    [21, 'down', false, 21], // the last row stays
    [7, 'pageDown', false, 17],
    [17, 'pageDown', false, 22],
    [12, 'pageUp', false, 2],
    [3, 'pageUp', false, 0],
    [12, 'home', false, 0],
    [3, 'end', true, 22],
  ]) {
    test(`${step} from ${from}${rtl ? ', right to left' : ''} → ${to}`, () =>
      assert.equal(moveFrom(from, step, { ...layout, rtl }), to));
  }
});

describe('a lone page of spread view lies on its side of the opening', () => {
  for (const [page, rtl, side] of [
    [1, false, 'end'], // the cover is a right-hand page
    [1, true, 'start'],
    [8, false, 'start'], // a lone last page with an even number is a left-hand page
    [8, true, 'end'],
  ]) {
    test(`page ${page}${rtl ? ', right to left' : ''}: ${side}`, () => assert.equal(loneSide(page, rtl), side));
  }
});
