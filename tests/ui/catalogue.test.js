import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';

const UI = new URL('../../ui/', import.meta.url);
const FULL_LOCALES = ['en', 'zh'];
const PARTIAL_LOCALES = ['hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur'];
const ALL_LOCALES = [...FULL_LOCALES, ...PARTIAL_LOCALES];
const FULL_KEY_COUNT = 113;

// Texts that only English and Chinese carry; the other catalogues show them
// in English through the fallback.
const ENGLISH_ONLY_KEYS = new Set([
  // support
  'btnSupport', 'btnSupportTitle', 'supportNote',
  // display switching
  'btnMonitorTitle', 'monitorGoPrimary', 'monitorGoSecondary', 'monitorMovedPrimary', 'monitorMovedSecondary',
  'monitorSecondaryMissing', 'monitorPrimaryMissing', 'monitorMoveFailed',
  // edge hints and the shortcut overlay
  'hintPrevTitle', 'hintPrevKeysHtml', 'hintNextTitle', 'hintNextKeysHtml', 'hintOverlayTitle',
  'hintRowTurn', 'hintRowBookmark', 'hintRowSpread', 'hintRowRotate', 'hintRowZoom', 'hintRowJump',
  'hintRowMonitor', 'hintRowFullscreen', 'hintRowEsc', 'hintOverlayFoot',
  // scanned two-page documents
  'preSpreadDetected', 'preSpreadNoSpread', 'preSpreadBtnTitle',
]);

function readCatalogueFile(id) {
  return readFileSync(new URL(`locales/${id}.json`, UI));
}

function parseCatalogue(bytes) {
  const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  return JSON.parse(text);
}

const catalogues = Object.fromEntries(ALL_LOCALES.map((id) => [id, parseCatalogue(readCatalogueFile(id))]));
const en = catalogues.en;
const partialKeys = Object.keys(en).filter((key) => !ENGLISH_ONLY_KEYS.has(key));

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const tagsOf = (text) => [...text.matchAll(/<\/?([a-zA-Z][\w-]*)([^>]*)>/g)];

/**
 * Compares a catalogue's keys with the expected ones: keys it lacks, keys it
 * should not have, and the first shared key that stands out of expected order.
 */
function compareKeys(actual, expected) {
  const has = new Set(actual);
  const wanted = new Set(expected);
  const sharedInOrder = expected.filter((key) => has.has(key));
  return {
    missing: expected.filter((key) => !has.has(key)),
    extra: actual.filter((key) => !wanted.has(key)),
    misplaced: actual.filter((key) => wanted.has(key)).find((key, i) => key !== sharedInOrder[i]),
  };
}

describe('catalogue files', () => {
  for (const id of ALL_LOCALES) {
    test(`${id}.json is UTF-8 without BOM holding one flat object of texts`, () => {
      const bytes = readCatalogueFile(id);
      assert.ok(!(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf), 'starts with a byte-order mark');
      const data = parseCatalogue(bytes);
      assert.equal(typeof data, 'object');
      assert.ok(data !== null && !Array.isArray(data));
      for (const [key, text] of Object.entries(data)) {
        assert.match(key, /^[a-z][a-zA-Z0-9]*$/, `${id}: key ${key} is not lower camel case`);
        assert.equal(typeof text, 'string', `${id}: ${key} is not a text`);
        assert.notEqual(text.trim(), '', `${id}: ${key} is empty`);
      }
    });
  }

  test('English and Chinese hold the same full key set', () => {
    const enKeys = Object.keys(en).sort();
    assert.equal(enKeys.length, FULL_KEY_COUNT);
    for (const id of FULL_LOCALES) assert.deepEqual(Object.keys(catalogues[id]).sort(), enKeys, id);
  });

  test('the other catalogues hold every English key but the English-only ones, in English order', () => {
    for (const key of ENGLISH_ONLY_KEYS) assert.ok(Object.hasOwn(en, key), `English-only key ${key} is not in en.json`);
    const problems = [];
    for (const id of PARTIAL_LOCALES) {
      const { missing, extra, misplaced } = compareKeys(Object.keys(catalogues[id]), partialKeys);
      if (missing.length) problems.push(`${id}: missing ${missing.join(', ')}`);
      if (extra.length) problems.push(`${id}: extra ${extra.join(', ')}`);
      if (misplaced) problems.push(`${id}: ${misplaced} out of English order`);
    }
    assert.deepEqual(problems, []);
  });

  test('every catalogue names the product', () => {
    for (const id of ALL_LOCALES) {
      for (const key of ['docTitle', 'appName']) assert.notEqual(catalogues[id][key]?.trim() ?? '', '', `${id}: ${key}`);
    }
  });

  test('every text has the same placeholders and markup as its English text', () => {
    const markup = (text) => tagsOf(text).map((m) => m[0]);
    const problems = [];
    for (const id of ALL_LOCALES) {
      for (const [key, text] of Object.entries(catalogues[id])) {
        if (!Object.hasOwn(en, key)) continue; // reported by the key-set tests
        for (const [what, pieces] of [['placeholders', placeholders], ['markup', markup]]) {
          const got = pieces(text).join(' ');
          const want = pieces(en[key]).join(' ');
          if (got !== want) problems.push(`${id}: ${key} ${what} "${got}", English "${want}"`);
        }
      }
    }
    assert.deepEqual(problems, []);
  });

  test('placeholders are the names the callers fill in', () => {
    // The interface fills these names; a renamed placeholder would stay visible.
    const used = {
      zoomLabel: ['pct'],
      bookmarkRemoved: ['page'],
      bookmarkAdded: ['page'],
      pageLabel: ['n'],
      jumpTotal: ['n'],
      resumedPage: ['page'],
      fileTooLarge: ['mb'],
      openFailed: ['name'],
      pageTooComplex: ['page'],
      partZoomToast: ['key', 'zone'],
      portraitToast: ['side', 'way'],
      langRequestMailSubject: ['lang'],
    };
    for (const [key, text] of Object.entries(en)) {
      assert.deepEqual(placeholders(text), used[key] ?? [], key);
    }
  });

  test('only …Html texts hold markup, and only b, kbd and span.hint-sub', () => {
    for (const id of ALL_LOCALES) {
      for (const [key, text] of Object.entries(catalogues[id])) {
        const tags = tagsOf(text);
        if (!key.endsWith('Html')) {
          assert.deepEqual(tags.map((m) => m[0]), [], `${id}: ${key} holds markup`);
          continue;
        }
        for (const [tag, name, rest] of tags) {
          assert.ok(['b', 'kbd', 'span'].includes(name), `${id}: ${key} uses <${name}>`);
          const attrs = rest.trim();
          if (!tag.startsWith('</') && attrs) assert.equal(`${name} ${attrs}`, 'span class="hint-sub"', `${id}: ${key}`);
        }
        const opened = tags.filter(([tag]) => !tag.startsWith('</')).map((m) => m[1]);
        const closed = tags.filter(([tag]) => tag.startsWith('</')).map((m) => m[1]);
        assert.deepEqual(opened.sort(), closed.sort(), `${id}: ${key} leaves an element open`);
      }
    }
  });

  test('the credit line is the same in every catalogue', () => {
    for (const id of ALL_LOCALES) assert.equal(catalogues[id].startCredit, en.startCredit, id);
  });

  test('the request hint names the same contact address in every catalogue', () => {
    const address = (text) => text.match(/[\w.+-]+@[\w-]+(\.[\w-]+)+/)?.[0];
    const enAddress = address(en.langRequestHint);
    assert.ok(enAddress, 'no address in the English hint');
    for (const id of ALL_LOCALES) assert.equal(address(catalogues[id].langRequestHint), enAddress, id);
  });
});

describe('keys used by the interface document', () => {
  const indexUrl = new URL('index.html', UI);
  const present = existsSync(indexUrl);

  function markedKeys() {
    const html = readFileSync(indexUrl, 'utf8');
    const found = [];
    // data-i18n-attr holds an attribute name, not a key, so it is not matched here.
    for (const m of html.matchAll(/\sdata-i18n(-html|-title)?\s*=\s*(["'])(.*?)\2/g)) {
      found.push({ attr: `data-i18n${m[1] ?? ''}`, key: m[3] });
    }
    return found;
  }

  test('ui/index.html exists', () => {
    assert.ok(present, 'ui/index.html is missing');
  });

  test('every marked key exists in English', { skip: !present && 'ui/index.html is missing' }, () => {
    const found = markedKeys();
    assert.ok(found.length > 0, 'no marked elements found');
    for (const { attr, key } of found) assert.ok(Object.hasOwn(en, key), `${attr}="${key}" is not in en.json`);
  });

  test('…Html keys are used by data-i18n-html only, and it uses nothing else', { skip: !present && 'ui/index.html is missing' }, () => {
    for (const { attr, key } of markedKeys()) {
      assert.equal(attr === 'data-i18n-html', key.endsWith('Html'), `${attr}="${key}"`);
    }
  });
});
