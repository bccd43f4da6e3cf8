import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { t, tPlain } from '../../../ui/language/i18n.js';
import { isolate, needsIsolation } from '../../../ui/language/bidi.js';
import { useLocale } from './locale-files.mjs';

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

describe('the lookup isolates names where the sentence could reorder them', () => {
  const name = '[scan] 2024 report.pdf';

  test('Arabic: a file name, interface words, never numbers', async () => {
    await useLocale('ar');
    assert.equal(t('openFailed', { name }), `تعذّر فتح ${FSI}${name}${PDI}: الملف غير موجود أو لا يمكن قراءته`);
    assert.equal(t('zoomLabel', { pct: 125 }), 'التكبير 125%');
    assert.equal(t('bookmarkAdded', { page: 12 }), 'أُضيفت إشارة مرجعية: الصفحة 12');
    assert.equal(t('partZoomToast', { zone: t('partTop'), key: 'U' }),
      `تكبير الجزء ${FSI}العلوي${PDI} · انقر على الجزء نفسه أو اضغط ${FSI}U${PDI} للعودة`);
  });

  test('Urdu: a file name', async () => {
    await useLocale('ur');
    assert.equal(t('openFailed', { name }), `${FSI}${name}${PDI} نہیں کھل سکی: فائل موجود نہیں یا پڑھی نہیں جا سکتی`);
  });

  test('English: Latin names stay bare, right-to-left names are isolated', async () => {
    await useLocale('en');
    assert.equal(t('openFailed', { name }), `Cannot open ${name}: missing or unreadable`);
    assert.equal(t('openFailed', { name: 'تقرير 2024.pdf' }), `Cannot open ${FSI}تقرير 2024.pdf${PDI}: missing or unreadable`);
    assert.equal(t('partZoomToast', { zone: t('partTop'), key: 'U' }), 'Top zoom · tap same zone or U to restore');
  });

  test('a text that leaves the interface gets no isolates', async () => {
    await useLocale('ar');
    const subject = tPlain('langRequestMailSubject', { lang: 'Thai' });
    assert.equal(subject, 'طلب لغة لـ Lirrow: Thai');
    assert.ok(!/[\u2066-\u2069]/.test(subject));
  });

  test('odd parameters still never make it throw', async () => {
    await useLocale('ar');
    const hostile = { toString() { throw new Error('boom'); } };
    assert.equal(t('pageLabel', { n: hostile }), 'الصفحة {n}');
    assert.equal(t('pageLabel', [1, 2]), 'الصفحة {n}');
  });
});
