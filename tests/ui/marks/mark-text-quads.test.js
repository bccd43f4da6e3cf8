import { test } from 'node:test';
import assert from 'node:assert/strict';
import { itemsText, textQuads } from '../../../ui/marks/mark-text-quads.js';

// Two lines of 10 characters, 100 units wide, size 10, baselines at 700 and 680; a vertical item turned a quarter.
const items = [
  { str: 'abcdefghij', transform: [10, 0, 0, 10, 50, 700], width: 100, height: 10, fontName: 'f' },
  { str: 'klmnopqrst', transform: [10, 0, 0, 10, 50, 680], width: 100, height: 10, fontName: 'g' },
  { str: 'up', transform: [0, 10, -10, 0, 300, 100], width: 20, height: 10, fontName: 'f' },
];
const styles = { f: { ascent: 0.9, descent: -0.1 }, g: {} };

test('quads cover the characters asked for, one per item, across the font ascent and descent', () => {
  const cases = [
    ['part of the first line', 2, 5, [[70, 709, 100, 709, 70, 699, 100, 699]]],
    [
      'over the line end, a style without ascent',
      8,
      13,
      [
        [130, 709, 150, 709, 130, 699, 150, 699],
        [50, 688, 80, 688, 50, 678, 80, 678],
      ],
    ],
    ['turned text runs up the page', 20, 22, [[291, 100, 291, 120, 301, 100, 301, 120]]],
    ['nothing asked for', 4, 4, []],
  ];
  for (const [what, start, end, expected] of cases)
    assert.deepEqual(textQuads(items, styles, start, end), expected, what);
  assert.equal(itemsText(items), 'abcdefghijklmnopqrstup');
});
