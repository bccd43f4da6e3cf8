// The curl's geometry and what one frame draws.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { curlGeometry, curlProgress, drawCurlFrame, rollRadius } from '../../../ui/turn/curl-frame.js';

describe('curl geometry', () => {
  test('W = 1,000 at t = 0.5', () => {
    const radius = rollRadius(1000);
    assert.equal(radius, 100);
    const g = curlGeometry(1000, 0.5, radius);
    assert.equal(g.xc, 450);
    assert.deepEqual([g.shadow.x, g.shadow.x + g.shadow.width], [550, 640]);
    assert.deepEqual([g.shadow.from, g.shadow.to], [550, 640]);
    assert.deepEqual([g.flat.x, g.flat.width], [0, 450]);
    assert.deepEqual([g.bend.x, g.bend.x + g.bend.width], [400, 450]);
    assert.deepEqual([g.roll.x, g.roll.x + g.roll.width], [450, 550]);
  });

  test('W = 300 has the least radius', () => assert.equal(rollRadius(300), 36));

  test('at t = 0: the whole page, the bend at its right edge, no roll, no shadow', () => {
    const g = curlGeometry(1000, 0, 100);
    assert.equal(g.flat.width, 1000);
    assert.deepEqual([g.bend.x, g.bend.width], [950, 50]);
    assert.equal(g.roll, null);
    assert.equal(g.shadow, null);
  });

  test('at t = 1: only the shadow strip along the left edge', () => {
    const g = curlGeometry(1000, 1, 100);
    assert.deepEqual([g.shadow.x, g.shadow.width], [0, 90]);
    assert.equal(g.flat, null);
    assert.equal(g.bend, null);
    assert.equal(g.roll, null);
  });

  test('progress: eased forward from 0 to 1, back from 1 to 0', () => {
    assert.deepEqual(
      [0, 0.5, 1, 2].map((u) => curlProgress(u, 1)),
      [0, 0.75, 1, 1],
    );
    assert.deepEqual(
      [0, 0.5, 1].map((u) => curlProgress(u, -1)),
      [1, 0.25, 0],
    );
  });
});

// A 2-D context that records what is drawn.
function recordingContext() {
  const calls = [];
  const ctx = {
    calls,
    clearRect: (...a) => calls.push(['clearRect', ...a]),
    fillRect: (...a) => calls.push(['fillRect', ctx.fillStyle, ...a]),
    drawImage: (...a) => calls.push(['drawImage', ...a.slice(1)]),
    createLinearGradient: (x1, y1, x2) => {
      const gradient = { from: x1, to: x2, stops: [], addColorStop: (at, c) => gradient.stops.push([at, c]) };
      return gradient;
    },
  };
  return ctx;
}

test('a frame at W = 1,000, t = 0.5 draws its parts in order with their colours', () => {
  const ctx = recordingContext();
  drawCurlFrame(ctx, {}, 1000, 800, 0.5, 100);
  const shape = ctx.calls.map(([name, style, ...rest]) =>
    name === 'fillRect' && typeof style === 'object'
      ? [name, style.from, style.to, style.stops, ...rest]
      : [name, style, ...rest],
  );
  assert.deepEqual(shape, [
    ['clearRect', 0, 0, 1000, 800],
    [
      'fillRect',
      550,
      640,
      [
        [0, 'rgba(60,45,25,0.30)'],
        [1, 'rgba(60,45,25,0)'],
      ],
      550,
      0,
      90,
      800,
    ],
    ['drawImage', 0, 0, 450, 800, 0, 0, 450, 800],
    [
      'fillRect',
      400,
      450,
      [
        [0, 'rgba(0,0,0,0)'],
        [1, 'rgba(0,0,0,0.16)'],
      ],
      400,
      0,
      50,
      800,
    ],
    [
      'fillRect',
      450,
      550,
      [
        [0, '#b3aa99'],
        [0.28, '#fdfbf3'],
        [0.6, '#f2ecdd'],
        [1, '#a49b89'],
      ],
      450,
      0,
      100,
      800,
    ],
    ['fillRect', 'rgba(90,70,40,0.35)', 450, 0, 1.5, 800],
    ['fillRect', 'rgba(90,70,40,0.35)', 548.5, 0, 1.5, 800],
  ]);
});
