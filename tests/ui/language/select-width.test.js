import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keptSelectWidth, selectWidthEntry } from '../../../ui/language/select-width.js';

test('a kept selector width applies only to the language it was measured in, and only when it is a sane width', () => {
  const cases = [
    [{ locale: 'en', width: 92.5 }, 'en', 92.5],
    [{ locale: 'en', width: 92.5 }, 'ar', null],
    [{ locale: 'en', width: 0 }, 'en', null],
    [{ locale: 'en', width: -4 }, 'en', null],
    [{ locale: 'en', width: 5000 }, 'en', null],
    [{ locale: 'en', width: '92' }, 'en', null],
    [{ locale: 'en', width: Number.NaN }, 'en', null],
    [{ locale: 'en' }, 'en', null],
    [null, 'en', null],
    [undefined, 'en', null],
    ['92', 'en', null],
  ];
  for (const [kept, locale, expected] of cases) {
    assert.equal(keptSelectWidth(kept, locale), expected, JSON.stringify([kept, locale]));
  }
});

test('a measured width reads back exactly for its language after a trip through the store text', () => {
  const width = 97 + 37 / 64; // layout widths come in 64ths of a pixel
  const entry = JSON.parse(JSON.stringify(selectWidthEntry('zh', width)));
  assert.equal(keptSelectWidth(entry, 'zh'), width);
  assert.equal(keptSelectWidth(entry, 'en'), null);
});
