import { test } from 'node:test';
import assert from 'node:assert/strict';
import { findQuote, quoteAround } from '../../../ui/marks/mark-anchor.js';

test('a quote keeps a few characters of context either side, cut at the text ends', () => {
  const text = 'one two three four five';
  const cases = [
    [8, 13, 4, { quote: 'three', prefix: 'two ', suffix: ' fou' }],
    [0, 3, 4, { quote: 'one', prefix: '', suffix: ' two' }],
    [19, 23, 10, { quote: 'five', prefix: 'hree four ', suffix: '' }],
  ];
  for (const [start, end, length, expected] of cases) assert.deepEqual(quoteAround(text, start, end, length), expected);
});

test('a quote is found again by its words and context, wherever its page and lines went', () => {
  const mark = { quote: 'lazy dog', prefix: 'over the ', suffix: '. Then', page: 2 };
  const cases = [
    ['the same page', ['front', 'jumps over the lazy dog. Then'], { page: 2, start: 15, end: 23 }],
    ['a page inserted before', ['new', 'front', 'jumps over the lazy dog. Then'], { page: 3, start: 15, end: 23 }],
    ['lines broken otherwise', ['front', 'over the lazy\ndog. Then'], { page: 2, start: 9, end: 17 }],
    [
      'the context decides between two',
      ['a lazy dog sleeps', 'b lazy dog here', 'over the lazy dog. Then'],
      { page: 3, start: 9, end: 17 },
    ],
    ['without context the nearest page', ['lazy dog', 'x', 'x', 'x', 'lazy dog'], { page: 1, start: 0, end: 8 }],
    ['gone from the file', ['front', 'a quick fox'], null],
  ];
  for (const [what, pages, expected] of cases) assert.deepEqual(findQuote(pages, mark), expected, what);
});

test('an empty or white quote is found nowhere', () => {
  for (const quote of ['', '  \n'])
    assert.equal(findQuote(['  text  '], { quote, prefix: '', suffix: '', page: 1 }), null);
});
