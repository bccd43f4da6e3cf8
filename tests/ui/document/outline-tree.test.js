import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { ribbonPlaces, toggleInList } from '../../../ui/panels/bookmark-list.js';
import { jumpTarget } from '../../../ui/panels/jump-target.js';
import { outlineInset, outlineItemPage, outlineRows } from '../../../ui/document/outline-tree.js';
import { edgeHintSides, topbarShown } from '../../../ui/hints/pointer-rules.js';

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
    [[4, 5], [4, 5], ['53.5%', '3.5%']],
    [[4], [4], [null]],
    [[7], [6], []],
    [[], [1], []],
  ]) {
    test(`ribbons of view ${pages} with ${marked} marked`, () =>
      assert.deepEqual(ribbonPlaces(pages, (p) => marked.includes(p)), expected));
  }
});

describe('outline', () => {
  const tree = [
    { title: 'A', items: [{ title: 'A.1', items: [{ title: 'A.1.1', items: [{ title: 'deep', items: [] }] }] }] },
    { title: 'B', items: [] },
  ];

  test('rows run depth first, each item before its children, nothing folded', () => {
    assert.deepEqual(outlineRows(tree).map(({ item, depth }) => [item.title, depth]),
      [['A', 0], ['A.1', 1], ['A.1.1', 2], ['deep', 3], ['B', 0]]);
    assert.deepEqual([0, 1, 3].map(outlineInset), [14, 30, 62]);
    assert.deepEqual(outlineRows(null), []);
  });

  const pageRef = { num: 40, gen: 0 };
  const doc = {
    getDestination: async (name) => ({ intro: [pageRef, { name: 'Fit' }] })[name] ?? null,
    getPageIndex: async (ref) => {
      if (ref !== pageRef) throw new Error('not a page');
      return 6;
    },
  };
  for (const [label, dest, expected] of [
    ['explicit destination', [pageRef, { name: 'XYZ' }], 7],
    ['named destination', 'intro', 7],
    ['missing named destination', 'gone', null],
    ['link or action only', null, null],
    ['empty destination', [], null],
    ['reference the document does not know', [{ num: 1, gen: 0 }], null],
  ]) {
    test(`an item with ${label} leads to ${expected}`, async () =>
      assert.equal(await outlineItemPage(doc, { dest }), expected));
  }
});

describe('jump box', () => {
  for (const [text, expected] of [
    ['12', { page: 12 }],
    ['12.7', { page: 12 }],
    ['1', { page: 1 }],
    ['20', { page: 20 }],
    ['0', { outOfRange: true }],
    ['21', { outOfRange: true }],
    ['-3', { outOfRange: true }],
    ['', {}],
    ['  ', {}],
  ]) {
    test(`"${text}" of 20 pages`, () => assert.deepEqual(jumpTarget(text, 20), expected));
  }
});

describe('pointer near the edges', () => {
  for (const [y, held, expected] of [
    [0, false, true], [55.9, false, true], [56, false, null], [90, false, null],
    [90.1, false, false], [400, false, false], [400, true, null], [30, true, true],
  ]) {
    test(`top bar at ${y} px${held ? ' with the jump box open' : ''}`, () => assert.equal(topbarShown(y, held), expected));
  }

  for (const [x, expected] of [[0, [true, false]], [55, [true, false]], [56, [false, false]], [944, [false, false]], [945, [false, true]]]) {
    test(`edge hints at x ${x} of 1000`, () => {
      const { left, right } = edgeHintSides(x, 1000);
      assert.deepEqual([left, right], expected);
    });
  }
});
