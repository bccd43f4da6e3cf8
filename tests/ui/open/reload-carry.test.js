import { test } from 'node:test';
import assert from 'node:assert/strict';
import { carriedEntry, reloadPosition } from '../../../ui/open/reload-carry.js';

test('a document read again stays on the page on screen, or its last page', () => {
  for (const [page, count, expected] of [
    [5, 12, 5],
    [12, 12, 12],
    [12, 8, 8],
    [1, 1, 1],
    [3, 0, 1],
  ]) {
    assert.deepEqual(reloadPosition({ page, zoom: 1.5 }, count), { page: expected, zoom: 1.5 }, `${page} of ${count}`);
  }
});

test('the new version takes the bookmarks of the version on screen', () => {
  const cases = [
    {
      name: 'a new key gets the bookmarks',
      previous: { page: 4, bookmarks: [2, 9] },
      next: undefined,
      count: 12,
      entry: { bookmarks: [2, 9] },
    },
    {
      name: 'bookmarks past the new last page are left out',
      previous: { bookmarks: [2, 9, 11] },
      next: null,
      count: 9,
      entry: { bookmarks: [2, 9] },
    },
    {
      name: 'a key seen before keeps its own progress, the bookmarks follow',
      previous: { bookmarks: [3] },
      next: { page: 7, zoom: 2, bookmarks: [1] },
      count: 12,
      entry: { page: 7, zoom: 2, bookmarks: [3] },
    },
    {
      name: 'no bookmarks before: the new entry keeps its own',
      previous: { page: 2 },
      next: { bookmarks: [5] },
      count: 12,
      entry: { bookmarks: [5] },
    },
    { name: 'no entry at all', previous: null, next: null, count: 3, entry: {} },
    {
      name: 'damaged bookmark values are dropped',
      previous: { bookmarks: [1, 'x', 2.5, 0, 3] },
      next: null,
      count: 12,
      entry: { bookmarks: [1, 3] },
    },
  ];
  for (const { name, previous, next, count, entry } of cases) {
    assert.deepEqual(carriedEntry(previous, next, count), entry, name);
  }
});

test('the bookmark list of the version before is not shared with the new one', () => {
  const previous = { bookmarks: [2] };
  const entry = carriedEntry(previous, null, 5);
  entry.bookmarks.push(4);
  assert.deepEqual(previous.bookmarks, [2]);
});

test('the new version takes every highlight of the version before, and what was set aside of them', () => {
  const mark = (id) => ({ id, page: 9, quote: id });
  const cases = [
    [
      'all highlights, even past the last page',
      { highlights: [mark('a'), mark('b')] },
      null,
      { highlights: [mark('a'), mark('b')] },
    ],
    [
      'joined to those the new key held, none twice',
      { highlights: [mark('a'), mark('b')], highlightsAside: ['x'] },
      { page: 2, highlights: [mark('b'), mark('c')] },
      { page: 2, highlights: [mark('b'), mark('c'), mark('a')], highlightsAside: ['x'] },
    ],
    ['the same key: nothing doubled', null, null, {}],
  ];
  for (const [what, previous, next, expected] of cases)
    assert.deepEqual(carriedEntry(previous, next, 3), expected, what);
  const same = { highlights: [mark('a')] };
  assert.deepEqual(carriedEntry(same, same, 3), { highlights: [mark('a')] }, 'one entry for both keys');
});
