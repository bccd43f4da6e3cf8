import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  COUNTRY_TO_LOCALE,
  countryFromTrace,
  documentLanguage,
  LOCALE_IDS,
  localeOfCountry,
  textDirection,
} from '../../../ui/language/locales.js';

describe('the locale table', () => {
  test('seventy countries, each to one of the ten', () => {
    assert.equal(Object.keys(COUNTRY_TO_LOCALE).length, 70);
    for (const id of Object.values(COUNTRY_TO_LOCALE)) assert.ok(LOCALE_IDS.includes(id));
  });

  for (const [body, expected] of [
    ['fl=1\nh=x\nloc=BR\ntls=1\n', 'BR'],
    ['loc=DE', 'DE'],
    ['loc=\nloc=FR\r\n', 'FR'],
    ['colo=loc=US\nip=1', null],
    ['loc=us', 'us'],
    ['', null],
  ]) {
    test(`the trace answer ${JSON.stringify(body)} names ${expected}`, () =>
      assert.equal(countryFromTrace(body), expected));
  }

  test('a country code is matched in upper case only', () => {
    assert.equal(localeOfCountry('BR'), 'pt');
    assert.equal(localeOfCountry('br'), null);
    assert.equal(localeOfCountry('constructor'), null);
  });
});

describe('document language and direction', () => {
  const cases = [
    ['en', 'en', 'ltr'],
    ['zh', 'zh-CN', 'ltr'],
    ['pt', 'pt-BR', 'ltr'],
    ['ar', 'ar', 'rtl'],
    ['ur', 'ur', 'rtl'],
    ['fr', 'fr', 'ltr'],
    ['hi', 'hi', 'ltr'],
  ];
  for (const [id, lang, dir] of cases) {
    test(id, () => {
      assert.equal(documentLanguage(id), lang);
      assert.equal(textDirection(id), dir);
    });
  }
});
