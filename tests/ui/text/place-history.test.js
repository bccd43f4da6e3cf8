import { test } from 'node:test';
import assert from 'node:assert/strict';
import { matchOrdinal, matchTotal, searchOrder, stepMatch } from '../../../ui/text/find-order.js';
import { createPlaceHistory } from '../../../ui/text/place-history.js';
import { actionPage, destinationPoint, externalAddress, linkBox, linkTarget } from '../../../ui/text/link-target.js';
import { addStreamIteration } from '../../../ui/document/stream-iteration.js';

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

// A place on page n scrolled to `top` (left 0).
const at = (page, top = 0) => ({ page, top, left: 0 });

test('the place history goes back and forward over jumps, keeping the scroll of each place', () => {
  // Each case: steps from a fresh history of 3 places, then what back or forward gives.
  // A step is ['jump', from, toPage] or ['back' | 'forward', current, expected].
  const cases = [
    ['back and forward over pages', [
      ['jump', at(1), 10], ['jump', at(10), 20],
      ['back', at(20), at(10)], ['back', at(10), at(1)], ['back', at(1), null],
      ['forward', at(1), at(10)], ['forward', at(10), at(20)], ['forward', at(20), null],
    ]],
    ['back restores the scroll left; forward the scroll at the place gone back from', [
      ['jump', at(1, 900), 7],
      ['back', at(7, 2400), at(1, 900)], ['forward', at(1, 900), at(7, 2400)],
    ]],
    ['forward takes the scroll the reader had when going back, not the one the jump gave', [
      ['jump', at(1, 900), 7],
      ['back', at(7, 3000), at(1, 900)], ['forward', at(1, 500), at(7, 3000)], ['back', at(7, 100), at(1, 500)],
    ]],
    ['the same page at another scroll is a place to go back to', [
      ['jump', at(1, 900), 7], ['back', at(1, 0), at(1, 900)],
    ]],
    ['the place the reader is at already is passed over', [
      ['jump', at(1), 4], ['jump', at(4), 9], ['back', at(4), at(1)],
    ]],
    ['a jump that stays on its page is no place', [
      ['jump', at(5, 100), 5], ['back', at(5, 800), null],
    ]],
    ['a jump from the place last kept keeps it once', [
      ['jump', at(2, 40), 6], ['back', at(6), at(2, 40)], ['jump', at(2, 40), 8],
      ['back', at(8), at(2, 40)], ['back', at(2, 40), null],
    ]],
    ['a new jump drops the forward places', [
      ['jump', at(1), 10], ['back', at(10), at(1)], ['jump', at(1), 5], ['forward', at(5), null],
    ]],
    ['only the newest places are kept', [
      ...[30, 31, 32, 33, 34].map((page) => ['jump', at(page), page + 100]),
      ['back', at(134), at(34)], ['back', at(34), at(33)], ['back', at(33), at(32)], ['back', at(32), null],
    ]],
  ];
  for (const [what, steps] of cases) {
    const history = createPlaceHistory(3);
    for (const [i, [kind, current, other]] of steps.entries()) {
      if (kind === 'jump') history.jumped(current, other);
      else assert.deepEqual(history[kind](current), other, `${what}: step ${i + 1}`);
    }
  }
  const full = createPlaceHistory();
  for (let page = 1; page <= 80; page += 1) full.jumped(at(page), page + 100);
  assert.deepEqual(full.size, { back: 50, forward: 0 }, 'fifty places per document');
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
