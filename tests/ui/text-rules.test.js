import { test } from 'node:test';
import assert from 'node:assert/strict';
import { matchOrdinal, matchTotal, searchOrder, stepMatch } from '../../ui/text/find-order.js';
import { createPlaceHistory } from '../../ui/text/place-history.js';
import { actionPage, destinationPoint, externalAddress, linkBox, linkTarget } from '../../ui/text/link-target.js';
import { addStreamIteration } from '../../ui/text/stream-iteration.js';

test('a search visits the pages from the current one and round', () => {
  assert.deepEqual(searchOrder(3, 5), [3, 4, 5, 1, 2]);
  assert.deepEqual(searchOrder(1, 2), [1, 2]);
});

test('matches are stepped through in reading order, wrapping at the ends', () => {
  const counts = [0, 2, 0, 1];
  const cases = [
    ['within a page', { page: 2, index: 0 }, 1, { page: 2, index: 1, wrapped: false }],
    ['to the next page with matches', { page: 2, index: 1 }, 1, { page: 4, index: 0, wrapped: false }],
    ['wraps to the first', { page: 4, index: 0 }, 1, { page: 2, index: 0, wrapped: true }],
    ['back within a page', { page: 2, index: 1 }, -1, { page: 2, index: 0, wrapped: false }],
    ['back to the last match of the page before', { page: 4, index: 0 }, -1, { page: 2, index: 1, wrapped: false }],
    ['wraps back to the last', { page: 2, index: 0 }, -1, { page: 4, index: 0, wrapped: true }],
  ];
  for (const [what, current, direction, expected] of cases) assert.deepEqual(stepMatch(counts, current, direction), expected, what);
  assert.deepEqual(stepMatch([1, undefined, 3], { page: 1, index: 0 }, 1), { unknown: 2 });
  assert.equal(stepMatch([0, 0], { page: 1, index: -1 }, 1), null);
  assert.deepEqual(stepMatch([0, 1], { page: 1, index: -1 }, 1), { page: 2, index: 0, wrapped: false });
});

test('a match is numbered once the pages before it are counted', () => {
  assert.equal(matchOrdinal([2, 0, 3], { page: 3, index: 1 }), 4);
  assert.equal(matchOrdinal([undefined, 1], { page: 2, index: 0 }), null);
  assert.equal(matchTotal([2, 0, 3]), 5);
  assert.equal(matchTotal([2, undefined]), null);
});

test('the place history goes back and forward over jumps', () => {
  const history = createPlaceHistory(3);
  history.jumped(1, 10);
  history.jumped(10, 20);
  assert.equal(history.back(20), 10);
  assert.equal(history.back(10), 1);
  assert.equal(history.back(1), null);
  assert.equal(history.forward(1), 10);
  assert.equal(history.forward(10), 20);
  assert.equal(history.forward(20), null);
  history.jumped(5, 5);
  assert.deepEqual(history.size, { back: 2, forward: 0 });
  for (let page = 30; page < 40; page += 1) history.jumped(page, page + 100);
  assert.deepEqual(history.size, { back: 3, forward: 0 });
  assert.equal(history.back(200), 39);
  history.jumped(39, 50);
  assert.equal(history.forward(50), null, 'a new jump drops the forward places');
});

test('links lead to pages, to the web and mail, and nowhere else', () => {
  const link = (fields) => ({ subtype: 'Link', ...fields });
  const cases = [
    ['explicit destination', link({ dest: [{ num: 4, gen: 0 }, { name: 'XYZ' }, 0, 700, null] }), { dest: [{ num: 4, gen: 0 }, { name: 'XYZ' }, 0, 700, null] }],
    ['named destination', link({ dest: 'chapter2' }), { dest: 'chapter2' }],
    ['web address', link({ url: 'https://example.org/a?b=1' }), { url: 'https://example.org/a?b=1' }],
    ['mail', link({ url: 'mailto:someone@example.org' }), { url: 'mailto:someone@example.org' }],
    ['file is refused', link({ unsafeUrl: 'file:///etc/passwd' }), null],
    ['javascript is refused', link({ unsafeUrl: 'javascript:alert(1)' }), null],
    ['relative address is refused', link({ unsafeUrl: 'other.pdf' }), null],
    ['named action', link({ action: 'NextPage' }), { action: 'NextPage' }],
    ['other actions are ignored', link({ action: 'Print' }), null],
    ['not a link', { subtype: 'Text', dest: 'x' }, null],
    ['empty destination', link({ dest: [] }), null],
  ];
  for (const [what, annotation, expected] of cases) assert.deepEqual(linkTarget(annotation), expected, what);
  assert.equal(externalAddress(`https://example.org/${'a'.repeat(10_000)}`), null);
  assert.equal(actionPage('NextPage', 5, 5), null);
  assert.equal(actionPage('LastPage', 2, 9), 9);
  const viewport = { convertToViewportPoint: (x, y) => [x, 100 - y] };
  assert.deepEqual(linkBox(viewport, [10, 20, 30, 40]), { left: 10, top: 60, width: 20, height: 20 });
});

test('a destination names the point it shows, on the axes it gives', () => {
  const ref = { num: 4, gen: 0 };
  const cases = [
    [[ref, { name: 'XYZ' }, 72, 500, 0], { left: 72, top: 500 }],
    [[ref, { name: 'XYZ' }, null, 500, null], { left: null, top: 500 }],
    [[ref, { name: 'XYZ' }, null, null, 2], null],
    [[ref, { name: 'FitH' }, 300], { left: null, top: 300 }],
    [[ref, { name: 'FitBH' }, null], null],
    [[ref, { name: 'FitV' }, 40], { left: 40, top: null }],
    [[ref, { name: 'FitR' }, 10, 20, 30, 40], { left: 10, top: 40 }],
    [[ref, { name: 'Fit' }], null],
    [[ref, { name: 'XYZ' }, 'x', Infinity], null],
    ['chapter-2', null],
    [null, null],
  ];
  for (const [dest, point] of cases) assert.deepEqual(destinationPoint(dest), point, JSON.stringify(dest));
});

test('a stream without async iteration gains it', async () => {
  class Stream {
    constructor(chunks) {
      this.chunks = chunks;
      this.cancelled = false;
      this.locked = false;
    }
    getReader() {
      this.locked = true;
      return {
        read: async () => (this.chunks.length ? { value: this.chunks.shift(), done: false } : { value: undefined, done: true }),
        cancel: async () => {
          this.cancelled = true;
        },
        releaseLock: () => {
          this.locked = false;
        },
      };
    }
  }
  assert.equal(addStreamIteration(Stream), true);
  assert.equal(addStreamIteration(Stream), false, 'added once');
  const whole = new Stream([1, 2, 3]);
  const seen = [];
  for await (const chunk of whole) seen.push(chunk);
  assert.deepEqual(seen, [1, 2, 3]);
  assert.equal(whole.locked, false);
  assert.equal(whole.cancelled, false);
  const early = new Stream([1, 2, 3]);
  for await (const chunk of early) if (chunk === 1) break;
  assert.equal(early.cancelled, true, 'leaving the loop early cancels');
});
