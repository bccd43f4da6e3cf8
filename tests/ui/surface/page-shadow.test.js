import assert from 'node:assert/strict';
import test from 'node:test';
import { parseShadows, shadowGeometry } from '../../../ui/surface/page-shadow.js';

test('box-shadow lists are read into shadows, and anything else into none', () => {
  const cases = [
    [
      'the day shadow',
      '0 6px 24px rgba(90, 70, 40, 0.28), 0 2px 6px rgba(90, 70, 40, 0.18)',
      [
        { x: 0, y: 6, blur: 24, spread: 0, color: 'rgba(90, 70, 40, 0.28)' },
        { x: 0, y: 2, blur: 6, spread: 0, color: 'rgba(90, 70, 40, 0.18)' },
      ],
    ],
    ['colour first, spread, hex', ' #000 -3px 4px 5px 2px', [{ x: -3, y: 4, blur: 5, spread: 2, color: '#000' }]],
    ['no blur', '1px 2px black', [{ x: 1, y: 2, blur: 0, spread: 0, color: 'black' }]],
    ['none', 'none', []],
    ['an inset shadow is not drawn around the page', 'inset 0 2px 4px #000', []],
    ['units other than pixels', '0 1em 2em #000', []],
    ['empty', '', []],
  ];
  for (const [what, text, expected] of cases) assert.deepEqual(parseShadows(text), expected, what);
});

test('the nine pieces reach as far as the widest blur and offset, beyond the box and into it', () => {
  const geometry = shadowGeometry(parseShadows('0 6px 24px #000, 0 2px 6px #000'));
  assert.deepEqual(geometry, { outset: 31, inner: 31, core: 64 });
  // A spread reaches further out, not further in.
  assert.deepEqual(shadowGeometry([{ x: 0, y: 0, blur: 4, spread: 3, color: '#000' }]), {
    outset: 8,
    inner: 5,
    core: 12,
  });
});
