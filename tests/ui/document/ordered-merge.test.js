import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createOrderedMerge } from '../../../ui/document/ordered-merge.js';

async function collect(merge, until = Infinity) {
  const got = [];
  for await (const { key, value } of merge) {
    got.push([key, value]);
    if (got.length >= until) break;
  }
  return got;
}

test('values put in any order come out in the order of the keys', async () => {
  const merge = createOrderedMerge([3, 4, 1, 2]);
  const collected = collect(merge);
  for (const key of [2, 4, 1, 3]) {
    await Promise.resolve();
    merge.put(key, `text ${key}`);
  }
  assert.deepEqual(await collected, [
    [3, 'text 3'],
    [4, 'text 4'],
    [1, 'text 1'],
    [2, 'text 2'],
  ]);
});

test('a value is handed on as soon as it and those before it are in', async () => {
  const merge = createOrderedMerge([1, 2, 3]);
  const iterator = merge[Symbol.asyncIterator]();
  merge.put(2, 'b');
  let first = null;
  const next = iterator.next().then((step) => (first = step.value));
  await new Promise((done) => setImmediate(done));
  assert.equal(first, null, 'the first key is not in yet');
  merge.put(1, 'a');
  await next;
  assert.deepEqual(first, { key: 1, value: 'a' });
  assert.deepEqual((await iterator.next()).value, { key: 2, value: 'b' });
});

test('the first failure in key order ends the iteration with its error', async () => {
  const merge = createOrderedMerge([1, 2, 3]);
  merge.fail(3, new Error('third'));
  merge.fail(2, new Error('second'));
  merge.put(1, 'a');
  const got = [];
  await assert.rejects(async () => {
    for await (const step of merge) got.push(step.key);
  }, /second/);
  assert.deepEqual(got, [1]);
});

test('a failure nobody waits for is not unhandled, and an unknown key is refused', async () => {
  const merge = createOrderedMerge([1]);
  merge.fail(1, new Error('never awaited'));
  await new Promise((done) => setImmediate(done));
  assert.throws(() => merge.put(9, 'x'), /not a key/);
  assert.deepEqual(await collect(createOrderedMerge([])), []);
});
