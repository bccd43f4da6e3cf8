import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { isolate, needsIsolation } from '../../../ui/language/bidi.js';

const FSI = '\u2068';
const PDI = '\u2069';

describe('which inserted texts are isolated', () => {
  const cases = [
    ['Latin name in a left-to-right sentence', '[scan] 2024 report.pdf', 'ltr', false],
    ['digits and brackets in a left-to-right sentence', '(2) 2024-01.pdf', 'ltr', false],
    ['Latin name in a right-to-left sentence', '[scan] 2024 report.pdf', 'rtl', true],
    ['Arabic name in a left-to-right sentence', 'تقرير 2024.pdf', 'ltr', true],
    ['Urdu name in a left-to-right sentence', 'کتاب.pdf', 'ltr', true],
    ['Hebrew name in a left-to-right sentence', 'דוח.pdf', 'ltr', true],
    ['Arabic presentation form', 'ﻻ.pdf', 'ltr', true],
    ['empty text in a right-to-left sentence', '', 'rtl', true],
  ];
  for (const [name, text, direction, expected] of cases) {
    test(name, () => assert.equal(needsIsolation(text, direction), expected));
  }

  test('isolate wraps in first-strong isolate and pop', () => {
    assert.equal(isolate('a.pdf'), `${FSI}a.pdf${PDI}`);
  });
});
