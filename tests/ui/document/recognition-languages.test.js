import { test } from 'node:test';
import assert from 'node:assert/strict';
import { RECOGNITION_LOCALES, recognitionLanguages } from '../../../ui/document/recognition-languages.js';
import { LOCALE_IDS } from '../../../ui/language/locales.js';

test('the recognition language: the choice, else the book, else the interface', () => {
  const cases = [
    [{ chosen: ['fr'], bookTag: 'de', locale: 'en' }, 'fra'],
    [{ chosen: ['fr', 'en', 'fr'], locale: 'zh' }, 'fra+eng'],
    [{ bookTag: 'fr-CA', locale: 'en' }, 'fra'],
    [{ bookTag: 'PT_br', locale: 'en' }, 'por'],
    [{ bookTag: 'zh-Hans', locale: 'en' }, 'chi_sim'],
    [{ bookTag: 'de', locale: 'ru' }, 'rus'],
    [{ bookTag: '', locale: 'ur' }, 'urd'],
    [{ bookTag: null, locale: 'xx' }, 'eng'],
    [{ chosen: ['xx'], bookTag: 'ar' }, 'ara'],
  ];
  for (const [input, languages] of cases) assert.equal(recognitionLanguages(input), languages, JSON.stringify(input));
});

test('every interface language can be recognised', () => {
  assert.deepEqual([...RECOGNITION_LOCALES].sort(), [...LOCALE_IDS].sort());
  for (const id of LOCALE_IDS) assert.match(recognitionLanguages({ chosen: [id] }), /^[a-z_]+$/);
});
