import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageShares } from '../../../ui/document/page-shares.js';

const pagesFrom = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

// Takes pages for readers by a script of reader numbers; returns what each took.
function takeInTurn(shares, script) {
  const taken = new Map();
  for (const reader of script) {
    const page = shares.take(reader);
    if (page !== null) taken.set(reader, [...(taken.get(reader) ?? []), page]);
  }
  return Object.fromEntries(taken);
}

test('a reader alone reads every page in the order given', () => {
  const order = [5, 6, 7, 1, 2];
  const shares = createPageShares(order);
  const reader = shares.join();
  assert.equal(shares.left(), order.length);
  const read = [];
  for (let page = shares.take(reader); page !== null; page = shares.take(reader)) read.push(page);
  assert.deepEqual(read, order);
});

test('a reader that joins takes the back half of the longest run', () => {
  const cases = [
    ['the second of ten pages, one taken', pagesFrom(1, 10), [0, 1, 1], { 0: [1], 1: [7, 8] }],
    ['an odd run leaves the first reader the larger front', pagesFrom(1, 5), [1, 0, 0, 0, 0], { 1: [4], 0: [1, 2, 3] }],
    ['a third splits the longest of two', pagesFrom(1, 8), [1, 2, 2], { 1: [5], 2: [3, 4] }],
  ];
  for (const [what, order, script, expected] of cases) {
    const shares = createPageShares(order);
    for (let i = 0; i <= Math.max(...script); i++) shares.join();
    assert.deepEqual(takeInTurn(shares, script), expected, what);
  }
});

test('every page is handed out once, however the readers take turns', () => {
  const order = pagesFrom(1, 97);
  const shares = createPageShares(order);
  const readers = [shares.join(), shares.join(), shares.join(), shares.join()];
  const seen = [];
  let turn = 0;
  for (let idle = 0; idle < readers.length; turn++) {
    // Uneven speeds: reader r takes r + 1 pages a turn.
    const reader = readers[turn % readers.length];
    let took = false;
    for (let i = 0; i <= reader; i++) {
      const page = shares.take(reader);
      if (page !== null) {
        seen.push(page);
        took = true;
      }
    }
    idle = took ? 0 : idle + 1;
  }
  assert.deepEqual(
    [...seen].sort((a, b) => a - b),
    order,
  );
  assert.equal(shares.left(), 0);
});

test('a run of one page stays with its reader; a reader with nothing gets null', () => {
  const shares = createPageShares([1, 2]);
  const first = shares.join();
  const second = shares.join();
  assert.equal(shares.take(first), 1);
  assert.equal(shares.take(second), null, 'the one page left is the first reader’s next');
  assert.equal(shares.take(first), 2);
  assert.equal(shares.take(first), null);
  assert.equal(shares.take(7), null, 'a reader that never joined');
});
