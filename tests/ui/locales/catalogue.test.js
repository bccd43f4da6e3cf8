import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { documentLanguage } from '../../../ui/language/locales.js';
import { isPluralForms } from '../../../ui/language/plural.js';

const UI = new URL('../../../ui/', import.meta.url);
const ALL_LOCALES = ['en', 'zh', 'hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur'];

// Texts that read the same in a language as in English: the product's name
// where it stays Latin, the credit line, and words the language shares.
const SAME_AS_ENGLISH = {
  zh: ['docTitle', 'appName'],
  es: ['docTitle', 'appName', 'zoomLabel'],
  fr: [
    'docTitle',
    'appName',
    'portrait',
    'portraitRight',
    'portraitLeft',
    'pageLabel',
    'jumpPlaceholder',
    'jumpTotal',
    'pageLabelPrinted',
    'jumpHintPosition',
    'peekNoteMark',
    'btnOverview',
  ],
  ru: ['docTitle', 'appName'],
  pt: ['docTitle', 'appName', 'zoomLabel'],
};

function readCatalogueFile(id) {
  return readFileSync(new URL(`locales/${id}.json`, UI));
}

function parseCatalogue(bytes) {
  const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  return JSON.parse(text);
}

const catalogues = Object.fromEntries(ALL_LOCALES.map((id) => [id, parseCatalogue(readCatalogueFile(id))]));
const en = catalogues.en;

/** The texts of an entry: the text itself, or each plural form. */
const formsOf = (entry) => (typeof entry === 'string' ? [entry] : Object.values(entry ?? {}));
/** The English text other forms are measured against. */
const englishText = (key) => (typeof en[key] === 'string' ? en[key] : en[key].other);

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const tagsOf = (text) => [...text.matchAll(/<\/?([a-zA-Z][\w-]*)([^>]*)>/g)];

/**
 * Compares a catalogue's keys with English's: keys it lacks, keys it should
 * not have, and the first shared key that stands out of English order.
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
    test(`${id}.json is UTF-8 without BOM holding one flat object of texts and plural forms`, () => {
      const bytes = readCatalogueFile(id);
      assert.ok(!(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf), 'starts with a byte-order mark');
      const data = parseCatalogue(bytes);
      assert.equal(typeof data, 'object');
      assert.ok(data !== null && !Array.isArray(data));
      for (const [key, entry] of Object.entries(data)) {
        assert.match(key, /^[a-z][a-zA-Z0-9]*$/, `${id}: key ${key} is not lower camel case`);
        assert.ok(
          typeof entry === 'string' || isPluralForms(entry),
          `${id}: ${key} is neither a text nor plural forms`,
        );
        for (const text of formsOf(entry)) assert.notEqual(text.trim(), '', `${id}: ${key} is empty`);
      }
    });
  }

  test('plural forms are those of the language: every category it has, no other', () => {
    const problems = [];
    for (const id of ALL_LOCALES) {
      const categories = new Intl.PluralRules(documentLanguage(id)).resolvedOptions().pluralCategories.sort();
      for (const [key, entry] of Object.entries(catalogues[id])) {
        if (typeof entry === 'string') continue;
        if (typeof en[key] === 'string') problems.push(`${id}: ${key} has plural forms, English has one text`);
        const got = Object.keys(entry).sort();
        if (got.join() !== categories.join()) problems.push(`${id}: ${key} has ${got}, the language has ${categories}`);
      }
    }
    assert.deepEqual(problems, []);
  });

  test('every text the code asks for by name is in English', () => {
    const missing = [];
    for (const file of readdirSync(UI, { recursive: true })) {
      if (!file.endsWith('.js') || file.startsWith('vendor')) continue;
      const source = readFileSync(new URL(file, UI), 'utf8');
      for (const [, key] of source.matchAll(/\bt\(\s*'([A-Za-z0-9_]+)'/g)) {
        if (!(key in en)) missing.push(`${file}: ${key}`);
      }
    }
    assert.deepEqual(missing, []);
  });

  test('every catalogue holds exactly the English keys, in English order', () => {
    const problems = [];
    for (const id of ALL_LOCALES) {
      const { missing, extra, misplaced } = compareKeys(Object.keys(catalogues[id]), Object.keys(en));
      if (missing.length) problems.push(`${id}: missing ${missing.join(', ')}`);
      if (extra.length) problems.push(`${id}: extra ${extra.join(', ')}`);
      if (misplaced) problems.push(`${id}: ${misplaced} out of English order`);
    }
    assert.deepEqual(problems, []);
  });

  test('no catalogue but English carries an English text, except those that read the same', () => {
    const problems = [];
    for (const id of ALL_LOCALES.filter((id) => id !== 'en')) {
      const same = new Set(['startCredit', ...(SAME_AS_ENGLISH[id] ?? [])]);
      for (const [key, entry] of Object.entries(catalogues[id])) {
        const english = formsOf(en[key]);
        const carried = formsOf(entry).some((text) => english.includes(text));
        if (carried !== same.has(key))
          problems.push(`${id}: ${key} ${carried ? 'is English' : 'is no longer the same as English'}`);
      }
    }
    assert.deepEqual(problems, []);
  });

  test("the product keeps its Latin name where the language's software keeps brand names Latin, and takes the own script elsewhere", () => {
    // The name is also the desktop entry's translated Name, what a user types to find the program.
    const script = {
      ar: /^\p{Script=Arabic}+$/u,
      ur: /^\p{Script=Arabic}+$/u,
      hi: /^\p{Script=Devanagari}+$/u,
      bn: /^\p{Script=Bengali}+$/u,
    };
    for (const id of ALL_LOCALES) {
      const name = catalogues[id].appName;
      if (script[id]) assert.match(name, script[id], id);
      else assert.equal(name, 'Lirrow', id);
      assert.equal(catalogues[id].docTitle, name, `${id}: the window title names the product as the start screen does`);
    }
  });

  test('every catalogue names the product', () => {
    for (const id of ALL_LOCALES) {
      for (const key of ['docTitle', 'appName'])
        assert.notEqual(catalogues[id][key]?.trim() ?? '', '', `${id}: ${key}`);
    }
  });

  test('every text has the same placeholders and markup as its English text', () => {
    const markup = (text) => tagsOf(text).map((m) => m[0]);
    const problems = [];
    for (const id of ALL_LOCALES) {
      for (const [key, entry] of Object.entries(catalogues[id])) {
        if (!Object.hasOwn(en, key)) continue; // reported by the key-set tests
        for (const text of formsOf(entry)) {
          for (const [what, pieces] of [
            ['placeholders', placeholders],
            ['markup', markup],
          ]) {
            const got = pieces(text).join(' ');
            const want = pieces(englishText(key)).join(' ');
            if (got !== want) problems.push(`${id}: ${key} ${what} "${got}", English "${want}"`);
          }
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
      pageLabelPrinted: ['label', 'n'],
      jumpHintLabel: ['label', 'n'],
      jumpHintPosition: ['n'],
      jumpTotal: ['n'],
      resumedPage: ['page'],
      fileTooLarge: ['mb'],
      openFailed: ['name'],
      printFailed: ['reason'],
      encryptedPdf: ['name'],
      corruptPdf: ['name'],
      stillOpening: ['name'],
      pageTooComplex: ['page'],
      pageUnreadable: ['page'],
      interfaceRecoveredReopened: ['name'],
      interfaceRecoveredHung: ['name', 'page'],
      partZoomToast: ['key', 'zone'],
      portraitToast: ['side', 'way'],
      langRequestMailSubject: ['lang'],
      passwordPrompt: ['name'],
      fileReloaded: ['name'],
      fileDeleted: ['name'],
      findCount: ['current', 'total'],
      pageRegion: ['page', 'total'],
      peekNoteMark: ['label'],
      peekCitationMark: ['label'],
      markHandleLabel: ['quote'],
      markHandleNoteLabel: ['note', 'quote'],
      markGroupLabel: ['page'],
      markdownPage: ['label'],
      exportSaved: ['name'],
      exportFailed: ['reason'],
      speechNoText: ['page'],
      readingPages: ['done', 'total'],
      recognitionMissing: ['packages'],
    };
    for (const key of Object.keys(en)) {
      assert.deepEqual(placeholders(englishText(key)), used[key] ?? [], key);
    }
  });

  test('only …Html texts hold markup, and only b, kbd and span.hint-sub', () => {
    for (const id of ALL_LOCALES) {
      for (const [key, text] of Object.entries(catalogues[id]).flatMap(([k, entry]) =>
        formsOf(entry).map((x) => [k, x]),
      )) {
        const tags = tagsOf(text);
        if (!key.endsWith('Html')) {
          assert.deepEqual(
            tags.map((m) => m[0]),
            [],
            `${id}: ${key} holds markup`,
          );
          continue;
        }
        for (const [tag, name, rest] of tags) {
          assert.ok(['b', 'kbd', 'span'].includes(name), `${id}: ${key} uses <${name}>`);
          const attrs = rest.trim();
          if (!tag.startsWith('</') && attrs)
            assert.equal(`${name} ${attrs}`, 'span class="hint-sub"', `${id}: ${key}`);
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

  test(
    '…Html keys are used by data-i18n-html only, and it uses nothing else',
    { skip: !present && 'ui/index.html is missing' },
    () => {
      for (const { attr, key } of markedKeys()) {
        assert.equal(attr === 'data-i18n-html', key.endsWith('Html'), `${attr}="${key}"`);
      }
    },
  );
});
