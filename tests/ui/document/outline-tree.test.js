import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { outlineInset, outlineItemPage, outlineRows } from '../../../ui/document/outline-tree.js';

describe('outline', () => {
  const tree = [
    { title: 'A', items: [{ title: 'A.1', items: [{ title: 'A.1.1', items: [{ title: 'deep', items: [] }] }] }] },
    { title: 'B', items: [] },
  ];

  test('rows run depth first, each item before its children, nothing folded', () => {
    assert.deepEqual(
      outlineRows(tree).map(({ item, depth }) => [item.title, depth]),
      [
        ['A', 0],
        ['A.1', 1],
        ['A.1.1', 2],
        ['deep', 3],
        ['B', 0],
      ],
    );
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
