import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { isPluralForms, pluralForm } from '../../../ui/language/plural.js';

describe('plural forms', () => {
  const forms = { one: 'one', few: 'few', other: 'other' };

  test('the form follows the language’s rules', () => {
    assert.deepEqual(
      [1, 2, 5, 21].map((n) => pluralForm(forms, 'ru', n)),
      ['one', 'few', 'other', 'one'],
    );
  });

  test('a count without a form of its category, or no number at all, takes "other"', () => {
    const cases = [
      ['ar', 0],
      ['ru', 1.5],
      ['ru', '1'],
      ['ru', undefined],
      ['ru', NaN],
      ['not a language tag!', 1],
    ];
    for (const [lang, count] of cases)
      assert.equal(pluralForm({ one: 'one', other: 'other' }, lang, count), 'other', `${lang} ${count}`);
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
});
