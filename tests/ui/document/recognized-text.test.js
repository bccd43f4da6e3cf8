import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readsAsText, recognizedContent } from '../../../ui/document/recognized-text.js';
import { pageSearchText } from '../../../ui/document/search-text.js';

// A picture drawn at 2 pixels a unit of an upright page 400 units high: y grows downward in the picture, upward on the page.
const upright = (x, y) => [x / 2, 400 - y / 2];
// The same page turned a quarter: the picture's x runs down the page.
const turned = (x, y) => [y / 2, x / 2];

const WORDS = [
  { text: 'Call', x: 100, y: 100, w: 80, h: 40, line: 0 },
  { text: 'me', x: 200, y: 110, w: 40, h: 30, line: 0 },
  { text: 'Ishmael.', x: 100, y: 160, w: 160, h: 40, line: 1 },
  { text: '  ', x: 300, y: 160, w: 10, h: 40, line: 1 },
];

test('recognised words become page text items, a line a run, its words spaced', () => {
  const { items, styles } = recognizedContent(WORDS, upright);
  assert.deepEqual(
    items.map((item) => [item.str, item.hasEOL]),
    [
      ['Call ', false],
      ['me', true],
      ['Ishmael.', true],
    ],
  );
  assert.equal(pageSearchText(items).text, 'Call me Ishmael.');
  assert.ok(styles[items[0].fontName], 'the items name a style');
  for (const item of items) assert.equal(item.dir, 'ltr');
});

test('items lie over the words on the page: the line height, the gap to the next word', () => {
  const [call, me, ishmael] = recognizedContent(WORDS, upright).items;
  // The first line runs from y 100 to 140 in the picture: 20 units high.
  assert.equal(call.height, 20);
  assert.equal(me.height, 20);
  // "Call " reaches the next word; "me" is its own width.
  assert.equal(call.width, 50);
  assert.equal(me.width, 20);
  // Upright: [size, 0, 0, size, x, baseline]; the baseline at the ascent below the line's top.
  assert.deepEqual(call.transform, [20, 0, 0, 20, 50, 400 - (100 + 0.8 * 40) / 2]);
  assert.deepEqual(ishmael.transform.slice(4), [50, 400 - (160 + 0.8 * 40) / 2]);
});

test('on a turned page the items turn with the words', () => {
  const [call] = recognizedContent(WORDS, turned).items;
  const [a, b, c, d] = call.transform;
  assert.deepEqual([a, b], [0, 20]);
  assert.deepEqual([c, d], [-20, 0]);
  assert.equal(call.width, 50);
});

test('nothing recognised gives no items', () => {
  for (const words of [
    [],
    [{ text: ' ', x: 0, y: 0, w: 1, h: 1, line: 0 }],
    [{ text: 'x', x: 0, y: 0, w: 0, h: 0, line: 0 }],
  ])
    assert.deepEqual(recognizedContent(words, upright).items, []);
});

test("whether a page's own text reads as text", () => {
  const cases = [
    ['', false],
    ['12', false],
    ['Chapter One. It was a bright cold day in April.', true],
    ['L’été, au-delà des montagnes, où « tout » commence.', true],
    ['Но в этой книге слова читаются как текст.', true],
    ['这是一本扫描的书，每一页都是图片。', true],
    ['#$%^ &*@! ~~ }{|| ^^%$ ;;:: xq# $$$ @@@ !!! ## qz%', false],
    ['ʇxǝʇ ǝlqısıʌuı ʇɐɥʇ sɐʍ ʇı', true],
  ];
  for (const [text, reads] of cases) assert.equal(readsAsText(text), reads, text);
});
