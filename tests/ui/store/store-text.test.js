import { test } from 'node:test';
import assert from 'node:assert/strict';

import { parseStoreText, storeText } from '../../../ui/store/store-text.js';

test('reading a stored text: an object, after a byte-order mark if any', () => {
  const readable = [
    ['{"a":1}', { a: 1 }],
    ['\uFEFF{"a":1}', { a: 1 }],
    [' \n{}', {}],
    ['{"e":"\\ud800"}', { e: '\ud800' }],
  ];
  for (const [text, expected] of readable) assert.deepEqual(parseStoreText(text), expected, text);

  const unreadable = [
    ['[1]', TypeError],
    ['42', TypeError],
    ['"text"', TypeError],
    ['null', TypeError],
    ['\uFEFF[]', TypeError],
    ['{', SyntaxError],
    ['', SyntaxError],
    ['\uFEFF\uFEFF{}', SyntaxError],
    ['\uFEFF', SyntaxError],
  ];
  for (const [text, kind] of unreadable) assert.throws(() => parseStoreText(text), kind, JSON.stringify(text));
});

test('the written text: compact JSON with every lone surrogate replaced, as toWellFormed does', () => {
  const cases = [
    ['plain text', { a: 'x', n: [1, { b: null }] }],
    ['a pair', { e: '\ud83d\ude00' }],
    ['a lone high surrogate', { e: 'a\ud800b' }],
    ['a lone low surrogate', { e: '\udfff' }],
    ['two high surrogates', { e: '\ud800\ud800' }],
    ['a low before a high', { e: '\udc00\ud800' }],
    ['a lone surrogate in a member name', { ['k\udbff']: 1 }],
    ['a backslash before the text "ud800"', { e: '\\ud800' }],
    ['two backslashes before the text "ud800"', { e: '\\\\ud800' }],
    ['a backslash before a lone surrogate', { e: '\\\ud800' }],
    ['a line break and a quote', { e: 'a\n"b"' }],
  ];
  // The same document with every text and member name made well-formed.
  const wellFormed = (value) => {
    if (typeof value === 'string') return value.toWellFormed();
    if (Array.isArray(value)) return value.map(wellFormed);
    if (value && typeof value === 'object') {
      return Object.fromEntries(Object.entries(value).map(([k, v]) => [k.toWellFormed(), wellFormed(v)]));
    }
    return value;
  };
  for (const [name, data] of cases) {
    assert.equal(storeText(data), JSON.stringify(wellFormed(data)), name);
  }
});
