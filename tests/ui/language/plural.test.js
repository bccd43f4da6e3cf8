import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { t } from '../../../ui/language/i18n.js';
import { isPluralForms, pluralForm } from '../../../ui/language/plural.js';
import { useLocale } from './locale-files.mjs';

const COUNTS = [0, 1, 2, 3, 5, 11, 21, 22, 101, 1000000];

// The page count behind the jump box, per language: the text for most
// counts, and the counts that take another form.
const JUMP_TOTAL = {
  en: ['/ {n} pages', { 1: '/ 1 page' }],
  zh: ['/ {n} 页', {}],
  hi: ['/ {n} पेज', {}],
  es: ['/ {n} páginas', { 1: '/ 1 página' }],
  ar: ['من {n}', {}],
  bn: ['/ {n} পৃষ্ঠা', {}],
  fr: ['/ {n} pages', { 0: '/ 0 page', 1: '/ 1 page' }],
  ru: ['/ {n} страниц', {
    1: '/ 1 страница', 2: '/ 2 страницы', 3: '/ 3 страницы', 21: '/ 21 страница', 22: '/ 22 страницы', 101: '/ 101 страница',
  }],
  pt: ['/ {n} páginas', { 0: '/ 0 página', 1: '/ 1 página' }],
  ur: ['/ {n} صفحات', { 1: '/ 1 صفحہ' }],
};

describe('counted texts in every language', () => {
  for (const [id, [text, others]] of Object.entries(JUMP_TOTAL)) {
    test(`${id}: the page count`, async () => {
      assert.equal(await useLocale(id), id);
      const got = Object.fromEntries(COUNTS.map((n) => [n, t('jumpTotal', { n })]));
      const want = Object.fromEntries(COUNTS.map((n) => [n, others[n] ?? text.replace('{n}', n)]));
      assert.deepEqual(got, want);
    });
  }
});

describe('plural forms', () => {
  const forms = { one: 'one', few: 'few', other: 'other' };

  test('the form follows the language’s rules', () => {
    assert.deepEqual([1, 2, 5, 21].map((n) => pluralForm(forms, 'ru', n)), ['one', 'few', 'other', 'one']);
  });

  test('a count without a form of its category, or no number at all, takes "other"', () => {
    const cases = [['ar', 0], ['ru', 1.5], ['ru', '1'], ['ru', undefined], ['ru', NaN], ['not a language tag!', 1]];
    for (const [lang, count] of cases) assert.equal(pluralForm({ one: 'one', other: 'other' }, lang, count), 'other', `${lang} ${count}`);
  });

  test('what counts as plural forms', () => {
    const cases = [
      [{ one: 'a', other: 'b' }, true],
      [{ other: 'b' }, true],
      [{ one: 'a' }, false],
      [{ one: 'a', other: 'b', plenty: 'c' }, false],
      [{ one: 5, other: 'b' }, false],
      ['text', false],
      [['a'], false],
      [null, false],
    ];
    for (const [entry, expected] of cases) assert.equal(isPluralForms(entry), expected, JSON.stringify(entry));
  });

  test('a counted text looked up without its count takes "other"', async () => {
    await useLocale('ru');
    assert.equal(t('jumpTotal'), '/ {n} страницы');
  });
});
