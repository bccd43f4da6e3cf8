// The overview's picture store: drawing the most wanted first, a few at a
// time, keeping no more than its limit and never a wanted picture out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createThumbStore } from '../../../ui/overview/thumb-store.js';

/** A store over drawings the test finishes by hand: `finish(key)` or `fail(key)`. */
function storeWith(options = {}) {
  const pending = new Map();
  const released = [];
  const ready = [];
  const store = createThumbStore({
    draw: (key) => new Promise((resolve, reject) => pending.set(key, { resolve, reject })),
    release: (picture) => released.push(picture),
    onReady: (key, picture) => ready.push([key, picture]),
    ...options,
  });
  const settle = () => new Promise((done) => setImmediate(done));
  const finish = async (key) => {
    const drawing = pending.get(key);
    pending.delete(key);
    drawing.resolve(`picture ${key}`);
    await settle();
  };
  const fail = async (key) => {
    const drawing = pending.get(key);
    pending.delete(key);
    drawing.reject(new Error('too complex'));
    await settle();
  };
  return { store, pending, released, ready, finish, fail };
}

test('the most wanted are drawn first, two at a time, and the next starts as one ends', async () => {
  const { store, pending, ready, finish } = storeWith({ concurrency: 2 });
  store.want([5, 6, 7, 8]);
  assert.deepEqual([...pending.keys()], [5, 6]);
  await finish(6);
  assert.deepEqual([...pending.keys()], [5, 7]);
  assert.deepEqual(ready, [[6, 'picture 6']]);
  assert.equal(store.get(6), 'picture 6');
  assert.equal(store.get(5), undefined);
});

test('a new wish forgets the old queue, and a kept picture is not drawn again', async () => {
  const { store, pending, finish } = storeWith({ concurrency: 1 });
  store.want([1, 2, 3]);
  await finish(1);
  assert.deepEqual([...pending.keys()], [2]);
  store.want([1, 40, 41]); // scrolled away: 3 is no longer wanted, 1 is kept
  await finish(2); // the drawing under way still ends and is kept
  assert.equal(store.get(2), 'picture 2');
  assert.deepEqual([...pending.keys()], [40]);
  await finish(40);
  await finish(41);
  assert.deepEqual([...pending.keys()], []);
  assert.equal(store.get(3), undefined);
});

test('beyond the limit the least recently wanted go, never one wanted now', async () => {
  const { store, released, finish } = storeWith({ limit: 3, concurrency: 1 });
  store.want([1, 2, 3]);
  for (const key of [1, 2, 3]) await finish(key);
  store.want([4, 1]);
  await finish(4);
  // Over the limit: 2 is the least recently wanted of those not wanted now.
  assert.deepEqual(released, ['picture 2']);
  assert.equal(store.size, 3);
  // Everything wanted at once may pass the limit for a while.
  store.want([5, 6, 7, 8]);
  for (const key of [5, 6, 7, 8]) await finish(key);
  assert.equal(store.size, 4);
  // 1 was wanted again before 4 was drawn, so 4 is the more recent.
  assert.deepEqual(released, ['picture 2', 'picture 3', 'picture 1', 'picture 4']);
});

test('held, the store starts no drawing; released, it draws what is wanted then', async () => {
  const { store, pending, finish } = storeWith({ concurrency: 1 });
  store.want([1, 2, 3]);
  store.hold(true);
  await finish(1); // the drawing under way ends, the next waits
  assert.equal(store.get(1), 'picture 1');
  assert.deepEqual([...pending.keys()], []);
  store.want([7, 8]);
  assert.deepEqual([...pending.keys()], []);
  store.hold(false);
  assert.deepEqual([...pending.keys()], [7]);
});

test('keepLast keeps only the pictures wanted last', async () => {
  const { store, released, finish } = storeWith({ concurrency: 1 });
  store.want([1, 2, 3, 4]);
  for (const key of [1, 2, 3, 4]) await finish(key);
  store.want([3, 4]);
  store.want([]);
  store.keepLast(2);
  assert.deepEqual(released, ['picture 1', 'picture 2']);
  assert.deepEqual([store.get(3), store.get(4)], ['picture 3', 'picture 4']);
});

test('a failed drawing is not tried again until cleared', async () => {
  const { store, pending, fail, finish } = storeWith({ concurrency: 1 });
  store.want([9, 10]);
  await fail(9);
  assert.equal(store.failed(9), true);
  assert.deepEqual([...pending.keys()], [10]);
  await finish(10);
  store.want([9, 10]);
  assert.deepEqual([...pending.keys()], []);
  store.clear();
  store.want([9]);
  assert.deepEqual([...pending.keys()], [9]);
});

test('clear lets every picture go and throws away what was under way', async () => {
  const { store, pending, released, ready, finish } = storeWith({ concurrency: 2 });
  store.want([1, 2]);
  await finish(1);
  const stale = pending.get(2);
  store.clear();
  assert.deepEqual(released, ['picture 1']);
  assert.equal(store.size, 0);
  pending.delete(2);
  stale.resolve('picture 2 of the old look');
  await new Promise((done) => setImmediate(done));
  assert.equal(store.get(2), undefined);
  assert.deepEqual(released, ['picture 1', 'picture 2 of the old look']);
  assert.deepEqual(ready, [[1, 'picture 1']]);
});
