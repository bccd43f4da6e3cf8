import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPlaceHistory } from '../../../ui/text/place-history.js';

// A place on page n scrolled to `top` (left 0).
const at = (page, top = 0) => ({ page, top, left: 0 });

test('the place history goes back and forward over jumps, keeping the scroll of each place', () => {
  // Each case: steps from a fresh history of 3 places, then what back or forward gives.
  // A step is ['jump', from, toPage] or ['back' | 'forward', current, expected].
  const cases = [
    [
      'back and forward over pages',
      [
        ['jump', at(1), 10],
        ['jump', at(10), 20],
        ['back', at(20), at(10)],
        ['back', at(10), at(1)],
        ['back', at(1), null],
        ['forward', at(1), at(10)],
        ['forward', at(10), at(20)],
        ['forward', at(20), null],
      ],
    ],
    [
      'back restores the scroll left; forward the scroll at the place gone back from',
      [
        ['jump', at(1, 900), 7],
        ['back', at(7, 2400), at(1, 900)],
        ['forward', at(1, 900), at(7, 2400)],
      ],
    ],
    [
      'forward takes the scroll the reader had when going back, not the one the jump gave',
      [
        ['jump', at(1, 900), 7],
        ['back', at(7, 3000), at(1, 900)],
        ['forward', at(1, 500), at(7, 3000)],
        ['back', at(7, 100), at(1, 500)],
      ],
    ],
    [
      'the same page at another scroll is a place to go back to',
      [
        ['jump', at(1, 900), 7],
        ['back', at(1, 0), at(1, 900)],
      ],
    ],
    [
      'the place the reader is at already is passed over',
      [
        ['jump', at(1), 4],
        ['jump', at(4), 9],
        ['back', at(4), at(1)],
      ],
    ],
    [
      'a jump that stays on its page is no place',
      [
        ['jump', at(5, 100), 5],
        ['back', at(5, 800), null],
      ],
    ],
    [
      'a jump from the place last kept keeps it once',
      [
        ['jump', at(2, 40), 6],
        ['back', at(6), at(2, 40)],
        ['jump', at(2, 40), 8],
        ['back', at(8), at(2, 40)],
        ['back', at(2, 40), null],
      ],
    ],
    [
      'a new jump drops the forward places',
      [
        ['jump', at(1), 10],
        ['back', at(10), at(1)],
        ['jump', at(1), 5],
        ['forward', at(5), null],
      ],
    ],
    [
      'only the newest places are kept',
      [
        ...[30, 31, 32, 33, 34].map((page) => ['jump', at(page), page + 100]),
        ['back', at(134), at(34)],
        ['back', at(34), at(33)],
        ['back', at(33), at(32)],
        ['back', at(32), null],
      ],
    ],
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
