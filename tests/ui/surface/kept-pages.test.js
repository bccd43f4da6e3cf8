import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createKeptPages } from '../../../ui/surface/kept-pages.js';

function kept(budget = 100) {
  const released = [];
  const list = createKeptPages({ budget, release: (page) => released.push(page) });
  return { list, released };
}

test('the pages drawn last keep their images within the budget; the least recent go first', () => {
  const { list, released } = kept();
  for (const page of ['p1', 'p2', 'p3', 'p4']) list.keep('doc', page, 30);
  assert.deepEqual(released, ['p1']);
  assert.deepEqual(list.pages(), ['p2', 'p3', 'p4']);
  list.keep('doc', 'p2', 30); // drawn again: the most recent now
  list.keep('doc', 'p5', 30);
  assert.deepEqual(released, ['p1', 'p3']);
  assert.deepEqual(list.pages(), ['p4', 'p2', 'p5']);
});

test('a page larger than the budget goes at once, and alone', () => {
  const { list, released } = kept();
  list.keep('doc', 'small', 40);
  list.keep('doc', 'huge', 500);
  assert.deepEqual(released, ['small', 'huge']);
  assert.deepEqual(list.pages(), []);
});

test('a page of another document lets every kept page of the last one go', () => {
  const { list, released } = kept();
  list.keep('a', 'a1', 10);
  list.keep('a', 'a2', 10);
  list.keep('b', 'b1', 10);
  assert.deepEqual(released, ['a1', 'a2']);
  assert.deepEqual(list.pages(), ['b1']);
});

test('a forgotten page is neither kept nor released later', () => {
  const { list, released } = kept();
  list.keep('doc', 'p1', 60);
  list.forget('p1');
  list.keep('doc', 'p2', 60);
  assert.deepEqual(released, []);
  assert.deepEqual(list.pages(), ['p2']);
});
