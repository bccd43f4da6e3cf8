import { on } from '../../../ui/base/events.js';
import { test, describe, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import {
  t,
  tPlain,
  setCatalogues,
  fillPlaceholders,
  loadCatalogue,
  initI18n,
  chooseStartLocale,
  setLocale,
  getLocale,
  applyI18n,
} from '../../../ui/language/i18n.js';
import { useLocale } from './locale-files.mjs';

const FSI = '\u2068';
const PDI = '\u2069';

const EN = JSON.parse(readFileSync(new URL('../../../ui/locales/en.json', import.meta.url), 'utf8'));
const ZH = JSON.parse(readFileSync(new URL('../../../ui/locales/zh.json', import.meta.url), 'utf8'));

describe('placeholders', () => {
  const cases = [
    ['one number', 'Zoom {pct}%', { pct: 125 }, 'Zoom 125%'],
    ['same placeholder twice', '{n} of {n}', { n: 7 }, '7 of 7'],
    ['two placeholders', '{zone} zoom · {key} to restore', { zone: 'Top', key: 'U' }, 'Top zoom · U to restore'],
    ['dollar-ampersand in value', 'Open {name}', { name: 'a$&b' }, 'Open a$&b'],
    ['dollar-digit in value', 'Open {name}', { name: '$1$2$$' }, 'Open $1$2$$'],
    ['dollar-backtick and dollar-quote in value', 'x{v}y', { v: "$`$'" }, "x$`$'y"],
    ['braces in value', 'Cannot open {name}: missing', { name: 'a{name}.pdf' }, 'Cannot open a{name}.pdf: missing'],
    ['missing parameter keeps placeholder', 'Page {n} of {total}', { n: 3 }, 'Page 3 of {total}'],
    ['unknown parameter changes nothing', 'Page {n}', { n: 2, other: 'x' }, 'Page 2'],
    ['no parameters', 'Page {n}', undefined, 'Page {n}'],
    ['null parameters', 'Page {n}', null, 'Page {n}'],
    ['empty string value', '[{v}]', { v: '' }, '[]'],
    ['zero', '{v}', { v: 0 }, '0'],
    ['negative decimal', '{v}', { v: -2.5 }, '-2.5'],
    ['large number stays plain decimal', '{v}', { v: 1e21 }, '1000000000000000000000'],
    ['small number stays plain decimal', '{v}', { v: 1e-7 }, '0.0000001'],
    ['placeholder name is matched whole', '{page} {pageCount}', { page: 4 }, '4 {pageCount}'],
    ['unbalanced braces untouched', '{n {n}} }', { n: 1 }, '{n 1} }'],
  ];
  for (const [name, text, params, expected] of cases) {
    test(name, () => assert.equal(fillPlaceholders(text, params), expected));
  }

  test('parameters apply one after another in the given order', () => {
    // The first value carries the second placeholder; the second step fills it.
    assert.equal(fillPlaceholders('{a}', { a: '{b}', b: 'B' }), 'B');
    assert.equal(fillPlaceholders('{a}', { b: 'B', a: '{b}' }), '{b}');
    assert.equal(
      fillPlaceholders('{a}', [
        ['a', '{b}'],
        ['b', 'B'],
      ]),
      'B',
    );
    assert.equal(
      fillPlaceholders(
        '{a}',
        new Map([
          ['b', 'B'],
          ['a', '{b}'],
        ]),
      ),
      '{b}',
    );
  });
});

describe('lookup', () => {
  beforeEach(() => setCatalogues({}, {}));

  test('empty catalogues give the key', () => {
    for (const key of ['langRequestEmpty', 'zoomLabel', 'noSuchKey']) assert.equal(t(key), key);
    assert.equal(t('zoomLabel', { pct: 5 }), 'zoomLabel');
  });

  test('English catalogue text with parameters', () => {
    setCatalogues(EN, {});
    assert.equal(t('zoomLabel', { pct: 125 }), 'Zoom 125%');
    assert.equal(t('partZoomToast', { zone: t('partTop'), key: 'U' }), 'Top zoom · tap same zone or U to restore');
    assert.equal(
      t('portraitToast', { side: t('sideRight'), way: t('wayCCW') }),
      'Portrait · top toward right · stand laptop counter-clockwise · R to cycle',
    );
    assert.equal(t('openFailed', { name: 'a{name}.pdf' }), 'Cannot open a{name}.pdf: missing or unreadable');
  });

  test('missing key gives the key', () => {
    setCatalogues(EN, {});
    assert.equal(t('noSuchKey'), 'noSuchKey');
    assert.equal(t('noSuchKey', { x: 1 }), 'noSuchKey');
  });

  test('key missing from the current catalogue falls back to English', () => {
    const partial = { ...ZH };
    delete partial.monitorMoveFailed;
    delete partial.resumedPage;
    setCatalogues(partial, EN);
    assert.equal(t('monitorMoveFailed'), EN.monitorMoveFailed);
    assert.equal(t('resumedPage', { page: 12 }), 'Resumed at page 12');
    assert.equal(t('btnOpen'), ZH.btnOpen);
  });

  test('current catalogue wins over the fallback, including an empty text', () => {
    setCatalogues({ btnOpen: 'Ouvrir', tagline: '' }, EN);
    assert.equal(t('btnOpen'), 'Ouvrir');
    assert.equal(t('tagline'), '');
  });

  test('inherited object properties are not texts', () => {
    setCatalogues(EN, EN);
    for (const key of ['constructor', 'toString', '__proto__', 'hasOwnProperty']) assert.equal(t(key), key);
  });

  test('non-text catalogue values are treated as missing', () => {
    setCatalogues({ a: 5, b: null, c: { x: 1 } }, { a: 'A' });
    assert.equal(t('a'), 'A');
    assert.equal(t('b'), 'b');
    assert.equal(t('c'), 'c');
  });

  test('odd parameters never make the lookup throw', () => {
    setCatalogues(EN, {});
    const hostile = {
      toString() {
        throw new Error('boom');
      },
    };
    assert.equal(t('pageLabel', { n: hostile }), 'Page {n}');
    assert.equal(t('pageLabel', [1, 2]), 'Page {n}');
  });
});

describe('loading catalogues', () => {
  const realFetch = globalThis.fetch;
  let requested;

  function serve(files) {
    requested = [];
    globalThis.fetch = async (url) => {
      requested.push(String(url));
      const name = String(url).replace(/^\.\/locales\//, '');
      if (!(name in files)) return new Response('not found', { status: 404 });
      return new Response(files[name], { status: 200, headers: { 'content-type': 'application/json' } });
    };
  }

  beforeEach(() => setCatalogues({}, {}));
  afterEach(() => {
    globalThis.fetch = realFetch;
  });

  test('loadCatalogue fetches locales/<id>.json relative to the document', async () => {
    serve({ 'zh.json': JSON.stringify(ZH) });
    assert.deepEqual(await loadCatalogue('zh'), ZH);
    assert.deepEqual(requested, ['./locales/zh.json']);
  });

  const failures = [
    ['missing file', {}],
    ['body that is not JSON', { 'xx.json': '{"a": ' }],
    ['JSON array', { 'xx.json': '["a"]' }],
    ['JSON null', { 'xx.json': 'null' }],
    ['JSON text', { 'xx.json': '"hello"' }],
  ];
  for (const [name, files] of failures) {
    test(`loadCatalogue rejects a ${name}`, async () => {
      serve(files);
      await assert.rejects(loadCatalogue('xx'));
    });
  }

  const noGuess = { languages: [], lookupCountry: async () => null };

  test('English goes in force with an empty fallback', async () => {
    serve({ 'en.json': JSON.stringify(EN) });
    setCatalogues({}, { stale: 'old fallback' });
    assert.equal(await initI18n(undefined, noGuess), 'en');
    assert.equal(getLocale(), 'en');
    assert.equal(t('zoomLabel', { pct: 90 }), 'Zoom 90%');
    assert.equal(t('stale'), 'stale');
    assert.deepEqual(requested, ['./locales/en.json']);
  });

  test('another language takes English as fallback for the keys it lacks', async () => {
    serve({ 'en.json': JSON.stringify(EN), 'es.json': JSON.stringify({ btnOpen: 'Abrir' }) });
    assert.equal(await setLocale('es'), 'es');
    assert.equal(t('btnOpen'), 'Abrir');
    assert.equal(t('monitorMoveFailed'), 'Could not move window to that display');
  });

  test('a language whose catalogue fails to load gives English; an unknown id too', async () => {
    serve({ 'en.json': JSON.stringify(EN), 'fr.json': '{"broken": ' });
    assert.equal(await setLocale('fr'), 'en');
    assert.equal(getLocale(), 'en');
    assert.equal(t('btnOpen'), 'Open');
    assert.equal(await setLocale('de'), 'en');
  });

  test('only a switch that is not silent tells of the change', async () => {
    serve({ 'en.json': JSON.stringify(EN), 'zh.json': JSON.stringify(ZH) });
    const told = [];
    const stop = on('language-changed', ({ locale }) => told.push(locale));
    await setLocale('zh', { silent: true });
    await setLocale('zh');
    stop();
    assert.deepEqual(told, ['zh']);
  });

  test('the start fails when English cannot be loaded, keeping the catalogues', async () => {
    serve({});
    setCatalogues({ btnOpen: 'kept' }, {});
    await assert.rejects(initI18n(undefined, noGuess), { message: 'i18n: en.json missing' });
    assert.equal(t('btnOpen'), 'kept');
  });
});

describe('the start-up language', () => {
  const never = async () => assert.fail('no country lookup expected');
  const country = (code) => async () => code;
  for (const [label, saved, languages, lookupCountry, expected] of [
    ['a saved choice wins', 'ur', ['fr-FR'], never, 'ur'],
    ['a saved id that is not ours is passed over', 'de', ['fr-CA', 'en-US'], never, 'fr'],
    ['the first web view language of ours', undefined, ['de-DE', 'en-US'], never, 'en'],
    ['a region never stops a language', undefined, ['pt-PT'], never, 'pt'],
    ['Traditional Chinese gives Chinese', undefined, ['zh-TW'], never, 'zh'],
    ['tags in any case', undefined, ['EN-us'], never, 'en'],
    ['an underscore tag does not match: the country decides', undefined, ['fr_FR'], country('BR'), 'pt'],
    ['no language of ours: the country decides', undefined, ['de-DE'], country('EG'), 'ar'],
    ['a country outside the table gives English', undefined, ['de-DE'], country('DE'), 'en'],
    ['no answer gives English', undefined, [], country(null), 'en'],
  ]) {
    test(label, async () => assert.equal(await chooseStartLocale(saved, { languages, lookupCountry }), expected));
  }
});

// A minimal element tree: enough of the DOM for labelling.
class FakeElement {
  constructor(attrs = {}, children = []) {
    this.attrs = new Map(Object.entries(attrs));
    this.children = children;
    this.textContent = 'built-in';
    this.innerHTML = 'built-in';
    this.ownerDocument = null;
  }
  getAttribute(name) {
    return this.attrs.has(name) ? this.attrs.get(name) : null;
  }
  hasAttribute(name) {
    return this.attrs.has(name);
  }
  setAttribute(name, value) {
    this.attrs.set(name, String(value));
  }
  querySelectorAll(selector) {
    const name = selector.match(/^\[([\w-]+)\]$/)[1];
    const out = [];
    const walk = (el) => {
      for (const child of el.children) {
        if (child.hasAttribute(name)) out.push(child);
        walk(child);
      }
    };
    walk(this);
    return out;
  }
}

function fakeDocument(children) {
  const body = new FakeElement({}, children);
  const doc = { title: 'Lirrow built-in', querySelectorAll: (s) => body.querySelectorAll(s) };
  const adopt = (el) => {
    el.ownerDocument = doc;
    el.children.forEach(adopt);
  };
  adopt(body);
  return doc;
}

describe('applyI18n', () => {
  beforeEach(() => setCatalogues({ ...ZH, docTitle: 'Lirrow ZH' }, EN));

  test('labels text, attributes, markup and tooltips, then the title', () => {
    const text = new FakeElement({ 'data-i18n': 'btnOpen', 'data-i18n-title': 'btnOpenTitle' });
    const attr = new FakeElement({ 'data-i18n': 'langLabel', 'data-i18n-attr': 'aria-label' });
    const placeholder = new FakeElement({ 'data-i18n': 'jumpPlaceholder', 'data-i18n-attr': 'placeholder' });
    const html = new FakeElement({ 'data-i18n-html': 'bookmarkHintHtml' });
    const titled = new FakeElement({ 'data-i18n-title': 'btnSupportTitle', title: 'set elsewhere' });
    const unknown = new FakeElement({ 'data-i18n': 'noSuchKey' });
    const nested = new FakeElement({ 'data-i18n': 'tagline' });
    const doc = fakeDocument([text, attr, placeholder, html, titled, unknown, new FakeElement({}, [nested])]);

    applyI18n(doc);

    assert.equal(text.textContent, ZH.btnOpen);
    assert.equal(text.getAttribute('title'), ZH.btnOpenTitle);
    assert.equal(attr.getAttribute('aria-label'), ZH.langLabel);
    assert.equal(attr.textContent, 'built-in', 'data-i18n-attr sends the text to the attribute only');
    assert.equal(placeholder.getAttribute('placeholder'), ZH.jumpPlaceholder);
    assert.equal(html.innerHTML, ZH.bookmarkHintHtml);
    assert.equal(html.textContent, 'built-in', 'markup goes through innerHTML only');
    assert.equal(text.innerHTML, 'built-in', 'plain texts never go through innerHTML');
    assert.equal(titled.getAttribute('title'), ZH.btnSupportTitle);
    assert.equal(unknown.textContent, 'noSuchKey');
    assert.equal(nested.textContent, ZH.tagline);
    assert.equal(doc.title, 'Lirrow ZH');
  });

  test('a subtree root is labelled with itself and sets the document title', () => {
    const child = new FakeElement({ 'data-i18n': 'btnClose' });
    const root = new FakeElement({ 'data-i18n-title': 'btnOutlineTitle' }, [child]);
    const outside = new FakeElement({ 'data-i18n': 'btnOpen' });
    const doc = fakeDocument([root, outside]);

    applyI18n(root);

    assert.equal(root.getAttribute('title'), ZH.btnOutlineTitle);
    assert.equal(child.textContent, ZH.btnClose);
    assert.equal(outside.textContent, 'built-in');
    assert.equal(doc.title, 'Lirrow ZH');
  });
});

describe('the lookup isolates names where the sentence could reorder them', () => {
  const name = '[scan] 2024 report.pdf';

  test('Arabic: a file name, interface words, never numbers', async () => {
    await useLocale('ar');
    assert.equal(t('openFailed', { name }), `تعذّر فتح ${FSI}${name}${PDI}: الملف غير موجود أو لا يمكن قراءته`);
    assert.equal(t('zoomLabel', { pct: 125 }), 'التكبير 125%');
    assert.equal(t('bookmarkAdded', { page: 12 }), 'أُضيفت إشارة مرجعية: الصفحة 12');
    assert.equal(
      t('partZoomToast', { zone: t('partTop'), key: 'U' }),
      `تكبير الجزء ${FSI}العلوي${PDI} · انقر على الجزء نفسه أو اضغط ${FSI}U${PDI} للعودة`,
    );
  });

  test('Urdu: a file name', async () => {
    await useLocale('ur');
    assert.equal(t('openFailed', { name }), `${FSI}${name}${PDI} نہیں کھل سکی: فائل موجود نہیں یا پڑھی نہیں جا سکتی`);
  });

  test('English: Latin names stay bare, right-to-left names are isolated', async () => {
    await useLocale('en');
    assert.equal(t('openFailed', { name }), `Cannot open ${name}: missing or unreadable`);
    assert.equal(
      t('openFailed', { name: 'تقرير 2024.pdf' }),
      `Cannot open ${FSI}تقرير 2024.pdf${PDI}: missing or unreadable`,
    );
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
    const hostile = {
      toString() {
        throw new Error('boom');
      },
    };
    assert.equal(t('pageLabel', { n: hostile }), 'الصفحة {n}');
    assert.equal(t('pageLabel', [1, 2]), 'الصفحة {n}');
  });
});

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
  ru: [
    '/ {n} страниц',
    {
      1: '/ 1 страница',
      2: '/ 2 страницы',
      3: '/ 3 страницы',
      21: '/ 21 страница',
      22: '/ 22 страницы',
      101: '/ 101 страница',
    },
  ],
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
  test('a counted text looked up without its count takes "other"', async () => {
    await useLocale('ru');
    assert.equal(t('jumpTotal'), '/ {n} страницы');
  });
});
