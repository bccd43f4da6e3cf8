import { test, describe } from 'node:test';
import assert from 'node:assert/strict';

import {
  createThumbQueue,
  lastReadRecent,
  RECENT_LIMIT,
  THUMB_LAZY_MAX_BYTES,
  thumbScale,
  withoutRecent,
  withRecentAtFront,
} from '../../../ui/recents/recent-list.js';

const entry = (n, extra = {}) => ({ path: `/books/${n}.pdf`, name: `${n}.pdf`, ts: n, size: n * 100, ...extra });
const paths = (list) => list.map((e) => e.path);

describe('withRecentAtFront', () => {
  test('a reopened entry moves to the front with a new time; the others keep their order', () => {
    const list = [1, 2, 3, 4, 5].map((n) => entry(n, { thumb: `t${n}` }));
    const next = withRecentAtFront(list, { path: '/books/5.pdf', name: '5.pdf', size: 500, thumb: 'new' }, 9999);
    assert.deepEqual(paths(next), ['/books/5.pdf', '/books/1.pdf', '/books/2.pdf', '/books/3.pdf', '/books/4.pdf']);
    assert.deepEqual(next[0], { path: '/books/5.pdf', name: '5.pdf', ts: 9999, size: 500, thumb: 'new' });
  });

  test('a 21st distinct document drops the last entry', () => {
    const list = Array.from({ length: RECENT_LIMIT }, (_, i) => entry(i + 1));
    const next = withRecentAtFront(list, { path: '/books/new.pdf', name: 'new.pdf', size: 1 }, 1);
    assert.equal(next.length, RECENT_LIMIT);
    assert.equal(next[0].path, '/books/new.pdf');
    assert.ok(!paths(next).includes(`/books/${RECENT_LIMIT}.pdf`));
    assert.deepEqual(paths(next).slice(1), paths(list).slice(0, RECENT_LIMIT - 1));
  });

  test('missing size and thumbnail are taken from the earlier entry of the path', () => {
    const list = [entry(1), entry(2, { thumb: 'old' })];
    const [front] = withRecentAtFront(list, { path: '/books/2.pdf', name: '2.pdf' }, 5);
    assert.equal(front.size, 200);
    assert.equal(front.thumb, 'old');
  });

  test('a protected document (thumb false) drops the earlier thumbnail of its path', () => {
    const list = [entry(1), entry(2, { thumb: 'old' })];
    const [front] = withRecentAtFront(list, { path: '/books/2.pdf', name: '2.pdf', size: 210, thumb: false }, 5);
    assert.deepEqual(front, { path: '/books/2.pdf', name: '2.pdf', ts: 5, size: 210 });
  });

  test('a new document without size or thumbnail gets neither member', () => {
    const [front] = withRecentAtFront([], { path: '/a.pdf', name: 'a.pdf' }, 5);
    assert.deepEqual(front, { path: '/a.pdf', name: 'a.pdf', ts: 5 });
  });

  test('paths are compared case-sensitively and duplicates of the path all go', () => {
    const list = [entry(1), { path: '/Books/1.pdf', name: '1.pdf' }, entry(1)];
    const next = withRecentAtFront(list, { path: '/books/1.pdf', name: '1.pdf', size: 1 }, 1);
    assert.deepEqual(paths(next), ['/books/1.pdf', '/Books/1.pdf']);
  });
});

test('withoutRecent drops every entry of the path and keeps the rest in order', () => {
  const list = [entry(1), entry(2), entry(1), entry(3)];
  assert.deepEqual(paths(withoutRecent(list, '/books/1.pdf')), ['/books/2.pdf', '/books/3.pdf']);
});

test('thumbScale shrinks wide pages to 140 px and never enlarges', () => {
  for (const [width, scale] of [
    [612, 140 / 612],
    [140, 1],
    [70, 1],
    [280, 0.5],
  ]) {
    assert.equal(thumbScale(width), scale, `width ${width}`);
  }
});

describe('thumbnail queue', () => {
  // A loader whose calls finish only when the test says so.
  function heldLoader() {
    const calls = [];
    const load = (e) => new Promise((done) => calls.push({ entry: e, done }));
    return { calls, load };
  }
  const settle = () => new Promise((wake) => setImmediate(wake));

  test('entries with a thumbnail, above 80 MiB, or absent are not queued; exactly 80 MiB is', async () => {
    const { calls, load } = heldLoader();
    const queue = createThumbQueue(load);
    queue.queue(null);
    queue.queue(entry(1, { thumb: 'x' }));
    queue.queue(entry(2, { size: THUMB_LAZY_MAX_BYTES + 1 }));
    queue.queue(entry(3, { size: THUMB_LAZY_MAX_BYTES }));
    queue.queue({ path: '/legacy.pdf', name: 'legacy.pdf' });
    await settle();
    assert.deepEqual(
      calls.map((c) => c.entry.path),
      ['/books/3.pdf'],
    );
    calls[0].done();
    await settle();
    assert.deepEqual(
      calls.map((c) => c.entry.path),
      ['/books/3.pdf', '/legacy.pdf'],
    );
  });

  test('one at a time, in order, with waiting duplicates left out but a running one queued again', async () => {
    const { calls, load } = heldLoader();
    const queue = createThumbQueue(load);
    const a = entry(1);
    queue.queue(a);
    queue.queue(entry(2));
    queue.queue(entry(2));
    queue.queue(a); // a is running, not waiting: it goes in again
    await settle();
    assert.equal(calls.length, 1);
    assert.equal(queue.waiting, 2);
    for (const expected of ['/books/1.pdf', '/books/2.pdf', '/books/1.pdf']) {
      assert.equal(calls.at(-1).entry.path, expected);
      assert.ok(queue.busy);
      calls.at(-1).done();
      await settle();
    }
    assert.equal(calls.length, 3);
    assert.equal(queue.busy, false);
  });

  test('a held queue collects entries and starts on them only when released', async () => {
    const { calls, load } = heldLoader();
    const queue = createThumbQueue(load, { held: true });
    queue.queue(entry(1));
    queue.queue(entry(2));
    await queue.drain();
    assert.equal(calls.length, 0);
    assert.equal(queue.waiting, 2);
    queue.release();
    await settle();
    assert.deepEqual(
      calls.map((c) => c.entry.path),
      ['/books/1.pdf'],
    );
  });

  test('a loader that throws is logged and the queue goes on', async () => {
    const logged = [];
    const done = [];
    const queue = createThumbQueue(
      async (e) => {
        if (e.path === '/books/1.pdf') throw new Error('boom');
        done.push(e.path);
      },
      { log: (...args) => logged.push(args) },
    );
    queue.queue(entry(1));
    queue.queue(entry(2));
    await settle();
    await settle();
    assert.deepEqual(done, ['/books/2.pdf']);
    assert.equal(logged[0][0], 'recent thumb load failed');
    assert.equal(logged[0][1], '/books/1.pdf');
  });
});

describe('the document read last, to open again', () => {
  const keyOf = (name, size) => `${name}|${size}`;
  const recents = [
    { path: '/b/book.pdf', name: 'book.pdf', size: 9 },
    { path: '/a/older.pdf', name: 'older.pdf', size: 5 },
  ];
  const progress = { 'book.pdf|9': { page: 7, ts: 300 }, 'older.pdf|5': { page: 2, ts: 100 } };
  const cases = [
    ['the first recent, read last, at its page', recents, progress, { key: 'book.pdf|9', page: 7 }],
    [
      'a document read later without a path (the chooser): none',
      recents,
      { ...progress, 'chosen.pdf|3': { page: 1, ts: 400 } },
      null,
    ],
    [
      'progress read last belongs to another recent: none',
      recents,
      { ...progress, 'older.pdf|5': { page: 2, ts: 500 } },
      null,
    ],
    ['no recents: none', [], progress, null],
    ['a first recent without a path: none', [{ name: 'book.pdf', size: 9 }], progress, null],
    [
      'entries without a time are not read last',
      recents,
      { ...progress, 'x.pdf|1': { page: 1 } },
      { key: 'book.pdf|9', page: 7 },
    ],
    ['a store without progress: none', recents, undefined, null],
  ];
  for (const [name, list, stored, expected] of cases) {
    test(name, () => {
      const found = lastReadRecent(list, stored, keyOf);
      assert.deepEqual(found && { key: found.key, page: found.page }, expected);
      if (found) assert.equal(found.path, '/b/book.pdf');
    });
  }
});
