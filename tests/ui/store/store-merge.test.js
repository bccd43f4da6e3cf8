import { test } from 'node:test';
import assert from 'node:assert/strict';

import { mergeBookmarks, mergeStores, sameJson } from '../../../ui/store/store-merge.js';

const CAP = 3;
const doc = (members = {}) => ({ progress: {}, recents: [], settings: {}, migrated: true, ...members });
const recent = (path, ts, extra = {}) => ({ path, name: path.slice(1), ts, ...extra });
const hl = (id, changed, note = '') => ({ id, page: 1, note, changed });
const request = (lang, ts) => ({ lang, note: '', ui: 'en', ts });

// [name, base, ours, theirs, expected]
const cases = [
  [
    'an entry a reload moved to the new version: the old one stays gone, the other side unchanged',
    doc({ progress: { 'paper.pdf|10': { page: 5, ts: 1, bookmarks: [2] } } }),
    doc({ progress: { 'paper.pdf|11': { page: 5, ts: 2, bookmarks: [2] } } }),
    doc({ progress: { 'paper.pdf|10': { page: 5, ts: 1, bookmarks: [2] }, 'b.pdf|1': { page: 3, ts: 3 } } }),
    doc({ progress: { 'paper.pdf|11': { page: 5, ts: 2, bookmarks: [2] }, 'b.pdf|1': { page: 3, ts: 3 } } }),
  ],
  [
    'an entry a reload moved that the other side changed meanwhile: kept, as a removal never outweighs a change',
    doc({ progress: { 'paper.pdf|10': { page: 5, ts: 1 } } }),
    doc({ progress: { 'paper.pdf|11': { page: 5, ts: 2 } } }),
    doc({ progress: { 'paper.pdf|10': { page: 6, ts: 3 } } }),
    doc({ progress: { 'paper.pdf|11': { page: 5, ts: 2 }, 'paper.pdf|10': { page: 6, ts: 3 } } }),
  ],
  [
    'progress added on both sides: all kept',
    doc({ progress: { 'o.pdf|1': { page: 1, ts: 1 } } }),
    doc({ progress: { 'o.pdf|1': { page: 1, ts: 1 }, 'a.pdf|1': { page: 4, ts: 5 } } }),
    doc({ progress: { 'o.pdf|1': { page: 1, ts: 1 }, 'b.pdf|1': { page: 9, ts: 6 } } }),
    doc({ progress: { 'o.pdf|1': { page: 1, ts: 1 }, 'a.pdf|1': { page: 4, ts: 5 }, 'b.pdf|1': { page: 9, ts: 6 } } }),
  ],
  [
    'one entry changed on one side only: that side, whichever ts is later',
    doc({ progress: { 'a.pdf|1': { page: 1, ts: 10 }, 'b.pdf|1': { page: 1, ts: 10 } } }),
    doc({ progress: { 'a.pdf|1': { page: 2, ts: 3 }, 'b.pdf|1': { page: 1, ts: 10 } } }),
    doc({ progress: { 'a.pdf|1': { page: 1, ts: 10 }, 'b.pdf|1': { page: 1, ts: 10, bookmarks: [4] } } }),
    doc({ progress: { 'a.pdf|1': { page: 2, ts: 3 }, 'b.pdf|1': { page: 1, ts: 10, bookmarks: [4] } } }),
  ],
  [
    'one entry changed on both sides: the later ts; a tie keeps ours',
    doc({ progress: { 'a.pdf|1': { page: 1, ts: 1 }, 'b.pdf|1': { page: 1, ts: 1 } } }),
    doc({ progress: { 'a.pdf|1': { page: 2, ts: 5 }, 'b.pdf|1': { page: 2, ts: 7 } } }),
    doc({ progress: { 'a.pdf|1': { page: 3, ts: 6 }, 'b.pdf|1': { page: 3, ts: 7 } } }),
    doc({ progress: { 'a.pdf|1': { page: 3, ts: 6 }, 'b.pdf|1': { page: 2, ts: 7 } } }),
  ],
  [
    'a bookmark set on the side with the earlier ts is kept: ts decides page and zoom only',
    doc({ progress: { 'a.pdf|1': { page: 10, zoom: 1, ts: 50 } } }),
    doc({ progress: { 'a.pdf|1': { page: 11, zoom: 2, ts: 200 } } }),
    doc({ progress: { 'a.pdf|1': { page: 10, zoom: 1, ts: 100, bookmarks: [10] } } }),
    doc({ progress: { 'a.pdf|1': { page: 11, zoom: 2, ts: 200, bookmarks: [10] } } }),
  ],
  [
    'bookmarks added and removed on both sides; the later side gives page, zoom and ts',
    doc({ progress: { 'a.pdf|1': { page: 1, ts: 1, bookmarks: [1, 2, 3] } } }),
    doc({ progress: { 'a.pdf|1': { page: 5, zoom: 1.5, ts: 3, bookmarks: [1, 3, 7] } } }),
    doc({ progress: { 'a.pdf|1': { page: 9, zoom: 3, ts: 4, bookmarks: [2, 3, 4] } } }),
    doc({ progress: { 'a.pdf|1': { page: 9, zoom: 3, ts: 4, bookmarks: [3, 4, 7] } } }),
  ],
  [
    'highlights merge record by record: added, removed, edited on each side; the later change wins a clash; the set-aside all kept',
    doc({ progress: { 'a.pdf|1': { page: 1, ts: 1, highlights: [hl('gone', 1), hl('both', 1), hl('edited', 1)] } } }),
    doc({
      progress: {
        'a.pdf|1': {
          page: 2,
          ts: 5,
          highlights: [hl('both', 3, 'mine'), hl('edited', 1), hl('ours', 2)],
          highlightsAside: ['x'],
        },
      },
    }),
    doc({
      progress: {
        'a.pdf|1': {
          page: 3,
          ts: 2,
          highlights: [hl('both', 4, 'theirs'), hl('edited', 6, 'later'), hl('theirs', 2)],
          highlightsAside: ['y'],
        },
      },
    }),
    doc({
      progress: {
        'a.pdf|1': {
          page: 2,
          ts: 5,
          highlights: [hl('both', 4, 'theirs'), hl('edited', 6, 'later'), hl('ours', 2), hl('theirs', 2)],
          highlightsAside: ['x', 'y'],
        },
      },
    }),
  ],
  [
    'recents: added on each side, removed on one, moved to the front on the other; newest first',
    doc({ recents: [recent('/gone', 3), recent('/old', 2), recent('/kept', 1)] }),
    doc({ recents: [recent('/mine', 10), recent('/old', 2), recent('/kept', 1)] }),
    doc({
      recents: [
        recent('/kept', 12, { thumb: 'data:image/jpeg;base64,AA' }),
        recent('/theirs', 11),
        recent('/gone', 3),
        recent('/old', 2),
      ],
    }),
    doc({
      recents: [
        recent('/kept', 12, { thumb: 'data:image/jpeg;base64,AA' }),
        recent('/theirs', 11),
        recent('/mine', 10),
        recent('/old', 2),
      ],
    }),
  ],
  [
    'recents: one removed on one side and put to the front on the other stays',
    doc({ recents: [recent('/a', 1)] }),
    doc({ recents: [] }),
    doc({ recents: [recent('/a', 5)] }),
    doc({ recents: [recent('/a', 5)] }),
  ],
  [
    "settings: each side's change is taken; a clash keeps ours; a removal on one side is taken",
    doc({ settings: { locale: 'de', spread: false, turnStyle: 'slide' } }),
    doc({ settings: { locale: 'fr', spread: false } }),
    doc({ settings: { locale: 'zh', spread: true, turnStyle: 'slide' } }),
    doc({ settings: { locale: 'fr', spread: true } }),
  ],
  [
    'language requests: all of both in time order, the newest up to the cap',
    doc({ langRequests: [request('A', 1), request('B', 2)] }),
    doc({ langRequests: [request('A', 1), request('B', 2), request('C', 3), request('E', 5)] }),
    doc({ langRequests: [request('A', 1), request('B', 2), request('D', 4)] }),
    doc({ langRequests: [request('C', 3), request('D', 4), request('E', 5)] }),
  ],
  [
    'members only one side knows, changed or new, are taken from it',
    doc({ future: 1 }),
    doc({ future: 1, mine: { x: [1] } }),
    doc({ future: 2, theirs: 'y' }),
    doc({ future: 2, mine: { x: [1] }, theirs: 'y' }),
  ],
  [
    'an unknown member changed on both sides keeps ours',
    doc({ future: 1 }),
    doc({ future: 2 }),
    doc({ future: 3 }),
    doc({ future: 2 }),
  ],
  [
    'a member removed on their side and unchanged on ours goes',
    doc({ langRequests: [request('A', 1)], future: 1 }),
    doc({ langRequests: [request('A', 1)], future: 1 }),
    doc({}),
    doc({}),
  ],
  [
    'a member of another type on one side: ours stays where both changed',
    doc({ langRequests: [] }),
    doc({ langRequests: [request('A', 1)] }),
    doc({ langRequests: { lang: 'x' } }),
    doc({ langRequests: [request('A', 1)] }),
  ],
  [
    'nothing in common: everything of both',
    doc({ progress: {}, recents: [] }),
    doc({ progress: { 'a.pdf|1': { page: 2 } }, recents: [recent('/a', 1)] }),
    doc({ progress: { 'b.pdf|1': { page: 3 } }, recents: [recent('/b', 2)] }),
    doc({ progress: { 'a.pdf|1': { page: 2 }, 'b.pdf|1': { page: 3 } }, recents: [recent('/b', 2), recent('/a', 1)] }),
  ],
];

test('three-way merge of two store documents', () => {
  for (const [name, base, ours, theirs, expected] of cases) {
    const merged = mergeStores(structuredClone(base), ours, structuredClone(theirs), { langRequestCap: CAP });
    assert.equal(merged, ours, `${name}: merged into ours in place`);
    assert.deepEqual(merged, expected, name);
  }
});

test('a progress entry that only their side changed is theirs; entries ours holds on to stay the same objects', () => {
  const kept = { page: 4, ts: 1 };
  const ours = doc({ progress: { 'k.pdf|1': kept, 'x.pdf|1': { page: 1, ts: 1 } } });
  const base = structuredClone(ours);
  ours.progress['mine.pdf|1'] = { page: 2, ts: 3 };
  const theirs = structuredClone(base);
  theirs.progress['x.pdf|1'] = { page: 7, ts: 2 };
  const progressBefore = ours.progress;
  mergeStores(base, ours, theirs, { langRequestCap: CAP });
  assert.equal(ours.progress, progressBefore);
  assert.equal(ours.progress['k.pdf|1'], kept);
  assert.deepEqual(ours.progress['x.pdf|1'], { page: 7, ts: 2 });
});

test('a member named __proto__ merges as a member', () => {
  const base = JSON.parse('{"__proto__":{"a":1}}');
  const ours = JSON.parse('{"__proto__":{"a":1}}');
  const theirs = JSON.parse('{"__proto__":{"a":2}}');
  mergeStores(base, ours, theirs, { langRequestCap: CAP });
  assert.ok(Object.hasOwn(ours, '__proto__'));
  assert.deepEqual(ours.__proto__, { a: 2 });
  assert.equal(Object.getPrototypeOf(ours), Object.prototype);
});

test('bookmarks merge as sets against the base', () => {
  const cases = [
    ['both add', [1], [1, 5], [1, 3], [1, 3, 5]],
    ['one removes, the other keeps', [1, 2], [1], [1, 2], [1]],
    ['both add the same page', [], [4], [4], [4]],
    ['no base list (the entry is new on both sides)', undefined, [2], [1], [1, 2]],
    ['a side without a list holds none', [1], undefined, [1, 2], [2]],
  ];
  for (const [name, base, ours, theirs, expected] of cases)
    assert.deepEqual(mergeBookmarks(base, ours, theirs), expected, name);
});

test('sameJson compares JSON values member by member', () => {
  const same = [
    [1, 1],
    ['a', 'a'],
    [null, null],
    [
      [1, [2]],
      [1, [2]],
    ],
    [
      { a: 1, b: [] },
      { b: [], a: 1 },
    ],
    [undefined, undefined],
  ];
  const different = [
    [1, '1'],
    [null, {}],
    [[], {}],
    [{ a: 1 }, { a: 1, b: 1 }],
    [{ a: undefined }, { b: undefined }],
    [
      [1, 2],
      [2, 1],
    ],
    [{}, undefined],
    [0, null],
  ];
  for (const [a, b] of same) assert.ok(sameJson(a, b), JSON.stringify([a, b]));
  for (const [a, b] of different) assert.ok(!sameJson(a, b) && !sameJson(b, a), JSON.stringify([a, b]));
});
