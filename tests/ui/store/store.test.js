import { test, describe, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';

import { createStore, SAVE_DELAY_MS, LANG_REQUEST_CAP, WRITE_ATTEMPTS } from '../../../ui/store/store.js';
import { enterDocument, setCurrentPage } from '../../../ui/base/reader.js';

const START_TIME = 1_700_000_000_000;

/** Timers and a clock under the test's control. */
function fakeClock() {
  let time = START_TIME;
  let seq = 0;
  const timers = new Map();
  return {
    now: () => time,
    setTimeout: (fn, ms) => {
      seq += 1;
      timers.set(seq, { at: time + ms, fn });
      return seq;
    },
    clearTimeout: (id) => {
      timers.delete(id);
    },
    advance(ms) {
      const end = time + ms;
      for (;;) {
        let next = null;
        for (const [id, t] of timers) {
          if (t.at <= end && (next === null || t.at < next[1].at)) next = [id, t];
        }
        if (next === null) break;
        timers.delete(next[0]);
        time = next[1].at;
        next[1].fn();
      }
      time = end;
    },
    get pending() {
      return timers.size;
    },
  };
}

/** Key-value web storage holding `entries` ([key, value] pairs) in that order. */
function fakeWebStorage(entries = []) {
  const map = new Map(entries);
  return {
    get length() {
      return map.size;
    },
    key: (i) => [...map.keys()][i] ?? null,
    getItem: (k) => (map.has(k) ? map.get(k) : null),
    setItem() {
      throw new Error('web storage must not be written');
    },
    removeItem() {
      throw new Error('web storage must not be changed');
    },
  };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

/** A store over the given host functions, with fake web storage, timers and log. */
function storeOver({ loadData, saveData, storage = [] }) {
  const clock = fakeClock();
  const logs = [];
  const api = createStore({
    loadData,
    saveData,
    webStorage: fakeWebStorage(storage),
    now: clock.now,
    setTimeout: clock.setTimeout,
    clearTimeout: clock.clearTimeout,
    log: (...args) => logs.push(args),
  });
  return { ...api, clock, logs };
}

/**
 * A store over fakes. `stored`: the text load_data gives; `loadError`: load_data
 * rejects with it; `saveError`: save_data rejects with it.
 */
function setup({ stored = '', loadResult, loadError, saveError, storage = [] } = {}) {
  const texts = [];
  const s = storeOver({
    loadData: async () => {
      if (loadError) throw loadError;
      return loadResult !== undefined ? loadResult : stored;
    },
    saveData: async (content) => {
      texts.push(content);
      if (saveError) throw saveError;
      return null;
    },
    storage,
  });
  return { ...s, texts, writes: () => texts.map((t) => JSON.parse(t)) };
}

const EMPTY_STORE = { progress: {}, recents: [], settings: {}, migrated: true };
const migratedText = (members = {}) => JSON.stringify({ migrated: true, ...members });

function openDocument(docId, { page = 1, zoom = 1 } = {}) {
  enterDocument({ numPages: 100 }, docId, { page, zoom });
}

function closeDocument() {
  enterDocument(null, null, { page: 1, zoom: 1 });
}

beforeEach(closeDocument);
afterEach(closeDocument);

describe('loading', () => {
  const cases = [
    {
      name: 'progress stored as a number',
      stored: { progress: 5, recents: [{ path: '/a.pdf', name: 'a.pdf' }], settings: { spread: true } },
      expect: { progress: {}, recents: [{ path: '/a.pdf', name: 'a.pdf' }], settings: { spread: true } },
    },
    {
      name: 'recents stored as an object',
      stored: { progress: { 'a.pdf|10': { page: 3 } }, recents: { path: '/a.pdf' }, settings: { locale: 'fr' } },
      expect: { progress: { 'a.pdf|10': { page: 3 } }, recents: [], settings: { locale: 'fr' } },
    },
    {
      name: 'settings missing',
      stored: { progress: {}, recents: [] },
      expect: { progress: {}, recents: [], settings: {} },
    },
    {
      name: 'null and list containers',
      stored: { progress: null, recents: null, settings: ['curl'] },
      expect: { progress: {}, recents: [], settings: {} },
    },
    {
      name: 'progress stored as a list',
      stored: { progress: [{ page: 2 }], recents: 'x', settings: 'y' },
      expect: { progress: {}, recents: [], settings: {} },
    },
  ];
  for (const c of cases) {
    test(`normalises ${c.name}; other members load as stored`, async () => {
      const s = setup({ stored: JSON.stringify({ ...c.stored, migrated: true, extra: { keep: [1, 'two'] } }) });
      await s.store.init();
      const { progress, recents, settings, extra } = s.store.data;
      assert.deepEqual({ progress, recents, settings }, c.expect);
      assert.deepEqual(extra, { keep: [1, 'two'] });
      assert.deepEqual(s.logs, []);
    });
  }

  test('a stored settings object replaces the defaults whole', async () => {
    const s = setup({ stored: migratedText({ settings: { turnStyle: 'curl', locale: 'zh' } }) });
    await s.store.init();
    assert.deepEqual(s.store.data.settings, { turnStyle: 'curl', locale: 'zh' });
  });

  test('store.data is the same object before and after loading', async () => {
    const s = setup({ stored: migratedText({ progress: { 'b.pdf|2': { page: 4 } } }) });
    const before = s.store.data;
    assert.deepEqual(before, { progress: {}, recents: [], settings: {} });
    await s.store.init();
    assert.equal(s.store.data, before);
    assert.deepEqual(s.store.data.progress, { 'b.pdf|2': { page: 4 } });
  });

  // The host keeps such a file aside before the first write replaces it.
  const unreadable = [
    ['text that is not JSON', '{"progress": {'],
    ['a truncated file', '{"migrated":true,"progress":{"a.pdf|1":{"page":'],
    ['a JSON list', '[1,2,3]'],
    ['a JSON number', '42'],
    ['a JSON text value', '"hello"'],
    ['JSON null', 'null'],
    ['a list after a byte-order mark', '\uFEFF[{"migrated":true}]'],
  ];
  for (const [name, text] of unreadable) {
    test(`${name}: logged, defaults, migration runs and writes`, async () => {
      const s = setup({ stored: text, storage: [['quenby:progress:a.pdf|1', '{"page":9}']] });
      await s.store.init();
      assert.deepEqual(s.store.data.progress, { 'a.pdf|1': { page: 9 } });
      assert.equal(s.store.data.migrated, true);
      assert.deepEqual(
        s.logs.map(([label]) => label),
        ['store load failed'],
      );
      s.clock.advance(SAVE_DELAY_MS);
      assert.deepEqual(s.writes(), [
        { progress: { 'a.pdf|1': { page: 9 } }, recents: [], settings: {}, migrated: true },
      ]);
    });
  }

  test('a byte-order mark before the JSON is skipped: the store loads whole and nothing is written', async () => {
    const progress = { 'a.pdf|1': { page: 7, zoom: 2 } };
    const s = setup({ stored: `\uFEFF${migratedText({ progress })}` });
    await s.store.init();
    assert.deepEqual(s.store.data.progress, progress);
    assert.deepEqual(s.logs, []);
    s.clock.advance(10_000);
    assert.deepEqual(s.texts, []);
  });

  test('the invalid-JSON log line carries the parse error', async () => {
    const s = setup({ stored: '{oops' });
    await s.store.init();
    assert.equal(s.logs.length, 1);
    const [label, error] = s.logs[0];
    assert.equal(label, 'store load failed');
    assert.ok(error instanceof SyntaxError);
  });
});

describe('start-up writes', () => {
  test('first start writes the three empty containers and migrated about 400 ms later', async () => {
    const s = setup({ stored: '' });
    await s.store.init();
    assert.deepEqual(s.logs, []);
    s.clock.advance(SAVE_DELAY_MS - 1);
    assert.equal(s.texts.length, 0);
    s.clock.advance(1);
    assert.deepEqual(s.writes(), [EMPTY_STORE]);
    s.clock.advance(10_000);
    assert.equal(s.texts.length, 1);
  });

  test('a store with migrated true is not written at start, and web storage is ignored', async () => {
    const stored = migratedText({ progress: {}, recents: [] });
    const s = setup({
      stored,
      storage: [
        ['quenby:progress:x.pdf|1', '{"page":5}'],
        ['quenby:recents', '[{"path":"/x.pdf"}]'],
      ],
    });
    await s.store.init();
    assert.deepEqual(s.store.data.progress, {});
    assert.deepEqual(s.store.data.recents, []);
    assert.equal(s.clock.pending, 0);
    s.clock.advance(10_000);
    assert.deepEqual(s.texts, []);
  });

  test('migrated holding anything other than true lets the migration run', async () => {
    const s = setup({
      stored: JSON.stringify({ migrated: 'yes' }),
      storage: [['quenby:progress:x.pdf|1', '{"page":5}']],
    });
    await s.store.init();
    assert.equal(s.store.data.migrated, true);
    assert.deepEqual(s.store.data.progress, { 'x.pdf|1': { page: 5 } });
  });

  test('the written store is compact and keeps non-ASCII text unescaped', async () => {
    const name = '报告 تقرير.pdf';
    const s = setup({ stored: JSON.stringify({ recents: [{ path: `/docs/${name}`, name }] }, null, 2) });
    await s.store.init();
    await s.store.flush();
    const [text] = s.texts;
    assert.ok(text.includes(name));
    assert.ok(!/\\u/.test(text));
    assert.ok(!/\n/.test(text));
    assert.equal(text, text.replace(/\s+(?=(?:[^"]*"[^"]*")*[^"]*$)/g, ''), 'whitespace outside strings');
  });
});

describe('migration from web storage', () => {
  const cases = [
    {
      name: 'takes over progress entries and the recent list',
      storage: [
        ['quenby:progress:a.pdf|1', '{"page":3,"zoom":1.5}'],
        ['quenby:recents', '[{"path":"/a.pdf","name":"a.pdf","ts":5}]'],
        ['quenby:progress:b.pdf|2', '{"page":7}'],
      ],
      progress: { 'a.pdf|1': { page: 3, zoom: 1.5 }, 'b.pdf|2': { page: 7 } },
      recents: [{ path: '/a.pdf', name: 'a.pdf', ts: 5 }],
    },
    {
      name: 'a bad value ends the takeover: earlier entries stay, later ones and the recents are skipped',
      storage: [
        ['quenby:progress:a.pdf|1', '{"page":3}'],
        ['quenby:progress:bad.pdf|2', '{page:'],
        ['quenby:progress:c.pdf|3', '{"page":4}'],
        ['quenby:recents', '[{"path":"/a.pdf","name":"a.pdf","ts":5}]'],
      ],
      progress: { 'a.pdf|1': { page: 3 } },
      recents: [],
    },
    {
      name: 'a bad recent list leaves the progress taken over',
      storage: [
        ['quenby:progress:a.pdf|1', '{"page":3}'],
        ['quenby:recents', '[{"path":'],
      ],
      progress: { 'a.pdf|1': { page: 3 } },
      recents: [],
    },
    {
      name: 'values that are not objects are passed over without ending the takeover',
      storage: [
        ['quenby:progress:n.pdf|1', '5'],
        ['quenby:progress:l.pdf|1', '[1,2]'],
        ['quenby:progress:z.pdf|1', 'null'],
        ['quenby:progress:s.pdf|1', '"page"'],
        ['quenby:progress:ok.pdf|1', '{"page":2}'],
      ],
      progress: { 'ok.pdf|1': { page: 2 } },
      recents: [],
    },
    {
      name: 'keys outside the two legacy forms are ignored',
      storage: [
        ['quenby:other', '{"page":2}'],
        ['progress:a.pdf|1', '{"page":2}'],
        ['Quenby:progress:a.pdf|1', '{"page":2}'],
        ['quenby:recentsx', '[{"path":"/a.pdf"}]'],
        ['other', '{bad'],
      ],
      progress: {},
      recents: [],
    },
    {
      name: 'a recent list that is not a list is ignored',
      storage: [['quenby:recents', '{"path":"/a.pdf"}']],
      progress: {},
      recents: [],
    },
    {
      name: 'an empty recent text is ignored',
      storage: [['quenby:recents', '']],
      progress: {},
      recents: [],
    },
    {
      name: 'the key after the prefix is the document key as is',
      storage: [
        ['quenby:progress:', '{"page":2}'],
        ['quenby:progress:a:b|c.pdf|9', '{"page":6}'],
      ],
      progress: { '': { page: 2 }, 'a:b|c.pdf|9': { page: 6 } },
      recents: [],
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const s = setup({ stored: '', storage: c.storage });
      await s.store.init();
      assert.deepEqual(s.store.data.progress, c.progress);
      assert.deepEqual(s.store.data.recents, c.recents);
      assert.equal(s.store.data.migrated, true);
      assert.deepEqual(s.logs, []);
      s.clock.advance(SAVE_DELAY_MS);
      assert.deepEqual(s.writes(), [{ progress: c.progress, recents: c.recents, settings: {}, migrated: true }]);
    });
  }

  test('an entry already in the store wins; a null entry is replaced', async () => {
    const stored = JSON.stringify({
      progress: { 'a.pdf|1': { page: 12, zoom: 2, bookmarks: [3] }, 'b.pdf|2': null },
    });
    const s = setup({
      stored,
      storage: [
        ['quenby:progress:a.pdf|1', '{"page":1}'],
        ['quenby:progress:b.pdf|2', '{"page":8}'],
      ],
    });
    await s.store.init();
    assert.deepEqual(s.store.data.progress, {
      'a.pdf|1': { page: 12, zoom: 2, bookmarks: [3] },
      'b.pdf|2': { page: 8 },
    });
  });

  test('a non-empty recent list in the store wins', async () => {
    const mine = [{ path: '/mine.pdf', name: 'mine.pdf', ts: 1, size: 10 }];
    const s = setup({
      stored: JSON.stringify({ recents: mine }),
      storage: [['quenby:recents', '[{"path":"/old.pdf"}]']],
    });
    await s.store.init();
    assert.deepEqual(s.store.data.recents, mine);
  });

  test('an empty recent list in the store takes the legacy one', async () => {
    const old = [{ path: '/old.pdf', name: 'old.pdf', ts: 2 }];
    const s = setup({ stored: JSON.stringify({ recents: [] }), storage: [['quenby:recents', JSON.stringify(old)]] });
    await s.store.init();
    assert.deepEqual(s.store.data.recents, old);
  });

  test('is never retried: the next start with the written store leaves web storage alone', async () => {
    const storage = [
      ['quenby:progress:a.pdf|1', '{bad'],
      ['quenby:progress:b.pdf|2', '{"page":2}'],
    ];
    const first = setup({ stored: '', storage });
    await first.store.init();
    first.clock.advance(SAVE_DELAY_MS);
    const [written] = first.texts;

    const second = setup({ stored: written, storage });
    await second.store.init();
    assert.deepEqual(second.store.data.progress, {});
    second.clock.advance(10_000);
    assert.deepEqual(second.texts, []);
  });

  test('unreadable web storage ends the migration quietly', async () => {
    const clock = fakeClock();
    const texts = [];
    const s = createStore({
      loadData: async () => '',
      saveData: async (content) => {
        texts.push(content);
      },
      webStorage: {
        get length() {
          throw new Error('denied');
        },
      },
      now: clock.now,
      setTimeout: clock.setTimeout,
      clearTimeout: clock.clearTimeout,
      log: () => assert.fail('nothing to log'),
    });
    await s.store.init();
    clock.advance(SAVE_DELAY_MS);
    assert.deepEqual(
      texts.map((t) => JSON.parse(t)),
      [EMPTY_STORE],
    );
  });
});

describe('writes', () => {
  test('ten saves 100 ms apart give exactly one write, 400 ms after the last', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    openDocument('a.pdf|1');
    for (let page = 1; page <= 10; page += 1) {
      setCurrentPage(page);
      s.saveProgress();
      s.clock.advance(100);
    }
    assert.equal(s.texts.length, 0);
    s.clock.advance(SAVE_DELAY_MS - 100 - 1);
    assert.equal(s.texts.length, 0);
    s.clock.advance(1);
    assert.equal(s.texts.length, 1);
    assert.equal(s.writes()[0].progress['a.pdf|1'].page, 10);
    s.clock.advance(10_000);
    assert.equal(s.texts.length, 1);
  });

  test('flush writes at once and cancels the pending write', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    s.store.save();
    s.clock.advance(100);
    await s.store.flush();
    assert.equal(s.texts.length, 1);
    s.clock.advance(10_000);
    assert.equal(s.texts.length, 1);
  });

  test('flush writes even when nothing changed', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    await s.store.flush();
    await s.store.flush();
    assert.equal(s.texts.length, 2);
    assert.equal(s.texts[0], s.texts[1]);
  });

  test('the text is taken when flush starts; later changes travel with the next write', async () => {
    let release;
    const texts = [];
    const s = createStore({
      loadData: async () => migratedText(),
      saveData: (content) => {
        texts.push(content);
        return texts.length === 1
          ? new Promise((r) => {
              release = r;
            })
          : Promise.resolve(null);
      },
      webStorage: null,
      log: () => {},
    });
    await s.store.init();
    const pending = s.store.flush();
    s.store.data.settings.spread = true;
    release(null);
    await pending;
    assert.equal(JSON.parse(texts[0]).settings.spread, undefined);
    await s.store.flush();
    assert.equal(JSON.parse(texts[1]).settings.spread, true);
  });

  const unknownMembers = [
    ['an unknown object member', '{"migrated":true,"future":{"a":[1,{"b":null}]}}', 'future', { a: [1, { b: null }] }],
    ['an unknown text member', '{"migrated":true,"theme":"sépia"}', 'theme', 'sépia'],
    ['a member named __proto__', '{"migrated":true,"__proto__":{"x":1}}', '__proto__', { x: 1 }],
  ];
  for (const [name, stored, key, value] of unknownMembers) {
    test(`${name} survives every write`, async () => {
      const s = setup({ stored });
      await s.store.init();
      openDocument('a.pdf|1', { page: 4 });
      s.saveProgress();
      s.clock.advance(SAVE_DELAY_MS);
      s.persistLangRequest({ lang: 'Thai', note: '', ui: 'en', ts: 1 });
      await s.store.flush();
      assert.equal(s.texts.length, 2);
      for (const written of s.writes()) {
        assert.ok(Object.hasOwn(written, key), `${key} kept`);
        assert.deepEqual(written[key], value);
      }
      assert.equal(Object.getPrototypeOf(s.store.data), Object.prototype);
    });
  }

  test('a failed save is logged, not thrown, and the next write sends the document again', async () => {
    const error = new Error('No space left on device (os error 28)');
    const s = setup({ stored: migratedText(), saveError: error });
    await s.store.init();
    await assert.doesNotReject(s.store.flush());
    assert.deepEqual(s.logs, [['store save failed', error]]);
    s.store.save();
    s.clock.advance(SAVE_DELAY_MS);
    await settle();
    assert.equal(s.texts.length, 2);
    assert.equal(s.logs.length, 2);
  });

  test('a save that throws before answering is logged, not thrown', async () => {
    const logs = [];
    const s = createStore({
      loadData: async () => migratedText(),
      saveData: () => {
        throw new Error('host bridge missing');
      },
      webStorage: null,
      log: (...args) => logs.push(args),
    });
    await s.store.init();
    await assert.doesNotReject(s.store.flush());
    assert.equal(logs.length, 1);
    assert.equal(logs[0][0], 'store save failed');
  });
});

describe('failed load call', () => {
  const failures = [
    ['the call rejects', { loadError: new Error('host gone') }],
    ['the host answers null', { loadResult: null }],
    ['the host answers a non-text value', { loadResult: { progress: {} } }],
  ];
  for (const [name, options] of failures) {
    test(`${name}: defaults in memory, nothing ever written`, async () => {
      const s = setup({ ...options, storage: [['quenby:progress:a.pdf|1', '{"page":3}']] });
      await s.store.init();
      assert.equal(s.logs[0][0], 'store load failed');
      assert.deepEqual(s.store.data.progress, { 'a.pdf|1': { page: 3 } });
      assert.equal(s.store.data.migrated, true);

      s.clock.advance(SAVE_DELAY_MS);
      openDocument('a.pdf|1', { page: 5 });
      s.saveProgress();
      s.clock.advance(SAVE_DELAY_MS);
      await s.store.flush();
      await s.store.flush();
      assert.deepEqual(s.texts, []);
      assert.deepEqual(s.logs.slice(1), [['store save skipped: load failed']]);
      // The run goes on in memory.
      assert.equal(s.store.data.progress['a.pdf|1'].page, 5);
    });
  }
});

describe('telling the user that changes cannot be saved', () => {
  test('a failed load is told once, also to a listener that comes later', async () => {
    const s = setup({ loadError: new Error('Permission denied (os error 13)') });
    await s.store.init();
    const told = [];
    s.onStoreTrouble((key) => told.push(key));
    s.store.save();
    s.clock.advance(SAVE_DELAY_MS);
    await s.store.flush();
    assert.deepEqual(told, ['storeUnreadable']);
  });

  test('failed saves are told once in a run, whatever failed', async () => {
    const s = setup({ stored: migratedText(), saveError: new Error('No space left on device (os error 28)') });
    const told = [];
    s.onStoreTrouble((key) => told.push(key));
    await s.store.init();
    await s.store.flush();
    await s.store.flush();
    assert.deepEqual(told, ['storeSaveFailed']);
    assert.deepEqual(
      s.logs.map(([label]) => label),
      ['store save failed', 'store save failed'],
    );
  });

  test('a store that loads and saves tells nothing', async () => {
    const s = setup({ stored: migratedText() });
    const told = [];
    s.onStoreTrouble((key) => told.push(key));
    await s.store.init();
    await s.store.flush();
    assert.deepEqual(told, []);
  });
});

describe('flush on hide', () => {
  function pageTargets() {
    const win = new EventTarget();
    const doc = new EventTarget();
    doc.visibilityState = 'visible';
    const setVisibility = (state) => {
      doc.visibilityState = state;
      doc.dispatchEvent(new Event('visibilitychange'));
    };
    return { win, doc, setVisibility };
  }

  test('hidden while a write is pending: written at once, pending write cancelled', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    const { win, doc, setVisibility } = pageTargets();
    s.bindStoreFlush(win, doc);
    s.store.save();
    s.clock.advance(100);
    setVisibility('hidden');
    assert.equal(s.texts.length, 1);
    s.clock.advance(10_000);
    assert.equal(s.texts.length, 1);
  });

  test('back to visible writes nothing; page hide writes', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    const { win, doc, setVisibility } = pageTargets();
    s.bindStoreFlush(win, doc);
    setVisibility('visible');
    assert.equal(s.texts.length, 0);
    win.dispatchEvent(new Event('pagehide'));
    assert.equal(s.texts.length, 1);
  });

  test('the returned function stops both', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    const { win, doc, setVisibility } = pageTargets();
    const unbind = s.bindStoreFlush(win, doc);
    unbind();
    setVisibility('hidden');
    win.dispatchEvent(new Event('pagehide'));
    assert.equal(s.texts.length, 0);
  });
});

describe('progress', () => {
  test('docState gives nothing and creates nothing with no document open', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    enterDocument(null, 'stale.pdf|1', { page: 1, zoom: 1 });
    assert.equal(s.docState(), null);
    assert.deepEqual(s.store.data.progress, {});
  });

  test('docState creates an empty entry under the document key and gives it back after', async () => {
    const s = setup({ stored: migratedText({ progress: { 'other.pdf|5': { page: 2 } } }) });
    await s.store.init();
    openDocument('book.pdf|1048576');
    const entry = s.docState();
    assert.deepEqual(entry, {});
    assert.equal(s.store.data.progress['book.pdf|1048576'], entry);
    assert.equal(s.docState(), entry);
    assert.deepEqual(s.store.data.progress['other.pdf|5'], { page: 2 });
  });

  test('docState gives the stored entry itself', async () => {
    const s = setup({ stored: migratedText({ progress: { 'book.pdf|9': { page: 8, bookmarks: [2, 8] } } }) });
    await s.store.init();
    openDocument('book.pdf|9');
    const entry = s.docState();
    assert.equal(entry, s.store.data.progress['book.pdf|9']);
    assert.deepEqual(entry, { page: 8, bookmarks: [2, 8] });
  });

  test('docState replaces a null entry with an empty one', async () => {
    const s = setup({ stored: migratedText({ progress: { 'book.pdf|9': null } }) });
    await s.store.init();
    openDocument('book.pdf|9');
    assert.deepEqual(s.docState(), {});
    assert.deepEqual(s.store.data.progress['book.pdf|9'], {});
  });

  test('saveProgress sets page, zoom and time, keeps bookmarks, and saves debounced', async () => {
    const s = setup({ stored: migratedText({ progress: { 'book.pdf|9': { page: 1, zoom: 1, bookmarks: [4] } } }) });
    await s.store.init();
    s.clock.advance(5_000);
    openDocument('book.pdf|9', { page: 7, zoom: 1.75 });
    s.saveProgress();
    const expected = { page: 7, zoom: 1.75, ts: START_TIME + 5_000, bookmarks: [4] };
    assert.deepEqual(s.store.data.progress['book.pdf|9'], expected);
    assert.equal(s.texts.length, 0);
    s.clock.advance(SAVE_DELAY_MS);
    assert.deepEqual(s.writes()[0].progress['book.pdf|9'], expected);
  });

  test('saveProgress gives a new document its entry at once', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    openDocument('new.pdf|3', { page: 1, zoom: 1 });
    s.saveProgress();
    assert.deepEqual(s.store.data.progress, { 'new.pdf|3': { page: 1, zoom: 1, ts: START_TIME } });
  });

  test('saveProgress does nothing with no document open', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    s.saveProgress();
    assert.deepEqual(s.store.data.progress, {});
    assert.equal(s.clock.pending, 0);
  });
});

describe('language requests', () => {
  const request = (i) => ({ lang: `Lang ${i}`, note: '', ui: 'en', ts: START_TIME + i });

  test('the first request creates the list and saves debounced', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    s.persistLangRequest(request(1));
    assert.deepEqual(s.store.data.langRequests, [request(1)]);
    assert.equal(s.texts.length, 0);
    s.clock.advance(SAVE_DELAY_MS);
    assert.deepEqual(s.writes()[0].langRequests, [request(1)]);
  });

  test('a stored list that is not a list is started afresh', async () => {
    const s = setup({ stored: migratedText({ langRequests: { lang: 'x' } }) });
    await s.store.init();
    s.persistLangRequest(request(1));
    assert.deepEqual(s.store.data.langRequests, [request(1)]);
  });

  test(`the request past ${LANG_REQUEST_CAP} drops the oldest; the newest is last`, async () => {
    const stored = Array.from({ length: LANG_REQUEST_CAP }, (_, i) => request(i + 1));
    const s = setup({ stored: migratedText({ langRequests: stored }) });
    await s.store.init();
    s.persistLangRequest(request(LANG_REQUEST_CAP + 1));
    const list = s.store.data.langRequests;
    assert.equal(list.length, LANG_REQUEST_CAP);
    assert.deepEqual(list[0], request(2));
    assert.deepEqual(list.at(-1), request(LANG_REQUEST_CAP + 1));
  });

  test('an over-long stored list is cut to the newest on the next request', async () => {
    const stored = Array.from({ length: LANG_REQUEST_CAP + 5 }, (_, i) => request(i + 1));
    const s = setup({ stored: migratedText({ langRequests: stored }) });
    await s.store.init();
    s.persistLangRequest(request(100));
    const list = s.store.data.langRequests;
    assert.equal(list.length, LANG_REQUEST_CAP);
    assert.deepEqual(list[0], request(7));
    assert.deepEqual(list.at(-1), request(100));
  });
});

describe('what is written', () => {
  test('a lone surrogate in a text is written as U+FFFD; pairs and other text stay', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    s.store.data.recents = [{ path: '/b/\ud83d\ude00 \ud83d.pdf', name: 'x\udc00y' }];
    s.store.data['\udbff'] = 'k';
    await s.store.flush();
    const [text] = s.texts;
    assert.ok(!/\\u/.test(text), text);
    assert.deepEqual(JSON.parse(text).recents, [{ path: '/b/\ud83d\ude00 \ufffd.pdf', name: 'x\ufffdy' }]);
    assert.equal(JSON.parse(text)['\ufffd'], 'k');
    assert.equal(s.store.data.recents[0].name, 'x\udc00y', 'the document in memory is left as it is');
  });
});

/**
 * One store file shared by several instances of the program, with the host's
 * conditional write: each instance's save lands only over the text it last
 * read or wrote, else it answers { changed: true }.
 */
function sharedFile(initial = '') {
  const file = { text: initial };
  file.instance = ({ storage = [] } = {}) => {
    let known;
    return storeOver({
      loadData: async () => {
        known = file.text;
        return file.text;
      },
      saveData: async (content) => {
        if (file.text !== known) return { changed: true };
        file.text = known = content;
        return null;
      },
      storage,
    });
  };
  file.document = () => JSON.parse(file.text);
  return file;
}

describe('two instances over one file', () => {
  test('the later write keeps what the other wrote, and each sees the other afterwards', async () => {
    const file = sharedFile(migratedText({ progress: { 'old.pdf|1': { page: 2, ts: 1 } } }));
    const a = file.instance();
    const b = file.instance();
    await a.store.init();
    await b.store.init();

    openDocument('a.pdf|1', { page: 4 });
    a.saveProgress();
    await a.store.flush();
    openDocument('b.pdf|2', { page: 9 });
    b.saveProgress();
    await b.store.flush();
    assert.deepEqual(Object.keys(file.document().progress).sort(), ['a.pdf|1', 'b.pdf|2', 'old.pdf|1']);
    assert.equal(b.store.data.progress['a.pdf|1'].page, 4, "the merge is in the instance's document");

    openDocument('a.pdf|1', { page: 5 });
    a.saveProgress();
    await a.store.flush();
    const { progress } = file.document();
    assert.equal(progress['a.pdf|1'].page, 5);
    assert.equal(progress['b.pdf|2'].page, 9);
    assert.deepEqual(a.logs, []);
    assert.deepEqual(b.logs, []);
  });

  test('the same document in both: the later position wins', async () => {
    const file = sharedFile(migratedText());
    const a = file.instance();
    const b = file.instance();
    await a.store.init();
    await b.store.init();
    b.clock.advance(1000);
    openDocument('same.pdf|1', { page: 3 });
    b.saveProgress();
    openDocument('same.pdf|1', { page: 8 });
    a.saveProgress();
    await b.store.flush();
    await a.store.flush();
    assert.equal(file.document().progress['same.pdf|1'].page, 3);
  });

  test('a first start of each takes over web storage and writes once each, without losing either', async () => {
    const file = sharedFile('');
    const a = file.instance({ storage: [['quenby:progress:a.pdf|1', '{"page":3}']] });
    const b = file.instance({ storage: [['quenby:progress:b.pdf|1', '{"page":4}']] });
    await a.store.init();
    await b.store.init();
    a.clock.advance(SAVE_DELAY_MS);
    b.clock.advance(SAVE_DELAY_MS);
    await settle();
    assert.deepEqual(file.document(), {
      progress: { 'a.pdf|1': { page: 3 }, 'b.pdf|1': { page: 4 } },
      recents: [],
      settings: {},
      migrated: true,
    });
  });

  test('an unreadable file from the other is not merged; the write replaces it', async () => {
    const file = sharedFile(migratedText({ progress: { 'a.pdf|1': { page: 2 } } }));
    const a = file.instance();
    await a.store.init();
    file.text = '{cut';
    await a.store.flush();
    assert.deepEqual(file.document().progress, { 'a.pdf|1': { page: 2 } });
    assert.deepEqual(a.logs, []);
  });

  test(`a file that keeps changing: ${WRITE_ATTEMPTS} writes, then a logged failure`, async () => {
    const logs = [];
    let saves = 0;
    const s = createStore({
      loadData: async () => migratedText(),
      saveData: async () => {
        saves += 1;
        return { changed: true };
      },
      webStorage: null,
      log: (...args) => logs.push(args),
    });
    await s.store.init();
    await s.store.flush();
    assert.equal(saves, WRITE_ATTEMPTS);
    assert.equal(logs.length, 1);
    assert.equal(logs[0][0], 'store save failed');
  });
});

describe('one write at a time', () => {
  test('flushes during a write share one later write, which takes the document as it then is', async () => {
    const releases = [];
    const texts = [];
    const s = createStore({
      loadData: async () => migratedText(),
      saveData: (content) => {
        texts.push(content);
        return new Promise((resolve) => releases.push(() => resolve(null)));
      },
      webStorage: null,
      log: () => assert.fail('nothing to log'),
    });
    await s.store.init();
    const first = s.store.flush();
    s.store.data.settings.spread = true;
    const second = s.store.flush();
    const third = s.store.flush();
    assert.equal(second, third);
    await settle();
    assert.equal(texts.length, 1, 'a second write started before the first ended');
    releases[0]();
    await first;
    await settle();
    assert.equal(texts.length, 2);
    assert.equal(JSON.parse(texts[1]).settings.spread, true);
    releases[1]();
    await second;
    assert.equal(texts.length, 2);
  });
});

describe('whether the file holds everything saved', () => {
  test('not while a save waits or a write runs; once it is written', async () => {
    const releases = [];
    const clock = fakeClock();
    const s = createStore({
      loadData: async () => migratedText(),
      saveData: () => new Promise((resolve) => releases.push(() => resolve(null))),
      webStorage: null,
      setTimeout: clock.setTimeout,
      clearTimeout: clock.clearTimeout,
      log: () => assert.fail('nothing to log'),
    });
    await s.store.init();
    assert.equal(s.store.isWritten(), true, 'as read');
    s.store.save();
    assert.equal(s.store.isWritten(), false, 'a save waits');
    let written = null;
    s.store.written().then((value) => (written = value));
    clock.advance(SAVE_DELAY_MS);
    await settle();
    assert.equal(s.store.isWritten(), false, 'the write runs');
    assert.equal(written, null);
    releases[0]();
    await settle();
    await settle();
    assert.equal(written, true);
    assert.equal(s.store.isWritten(), true);
  });

  const failures = [
    ['the write failed', { stored: migratedText(), saveError: new Error('disk full') }],
    ['writes are held after a failed load', { loadError: new Error('host gone') }],
  ];
  for (const [name, options] of failures) {
    test(`never when ${name}`, async () => {
      const s = setup(options);
      await s.store.init();
      s.store.save();
      s.clock.advance(SAVE_DELAY_MS);
      assert.equal(await s.store.written(), false);
      assert.equal(s.store.isWritten(), false);
    });
  }
});

describe('carrying a progress entry to a reloaded version', () => {
  const carry = (from, to) => ({ ...to, bookmarks: from?.bookmarks ?? [] });
  // [name, progress before, from, to, progress after]
  const cases = [
    [
      'moves to the new key; the old one goes, others stay',
      { 'paper.pdf|10': { page: 5, bookmarks: [2] }, 'other.pdf|1': { page: 3 } },
      'paper.pdf|10',
      'paper.pdf|11',
      { 'other.pdf|1': { page: 3 }, 'paper.pdf|11': { bookmarks: [2] } },
    ],
    [
      'onto a key that has its own entry: that entry carries',
      { 'paper.pdf|10': { bookmarks: [2] }, 'paper.pdf|11': { page: 7 } },
      'paper.pdf|10',
      'paper.pdf|11',
      { 'paper.pdf|11': { page: 7, bookmarks: [2] } },
    ],
    [
      'the same key: the entry stays',
      { 'paper.pdf|10': { page: 4, bookmarks: [2] } },
      'paper.pdf|10',
      'paper.pdf|10',
      { 'paper.pdf|10': { page: 4, bookmarks: [2] } },
    ],
  ];
  for (const [name, progress, from, to, expected] of cases) {
    test(name, async () => {
      const s = setup({ stored: migratedText({ progress }) });
      await s.store.init();
      s.carryProgress(from, to, carry);
      assert.deepEqual({ ...s.store.data.progress }, expected);
      s.clock.advance(SAVE_DELAY_MS);
      await settle();
      assert.deepEqual(s.writes().at(-1).progress, expected);
    });
  }

  test('a writer saving again and again leaves one entry, whatever the sizes', async () => {
    const s = setup({ stored: migratedText() });
    await s.store.init();
    for (let size = 10; size < 77; size++) s.carryProgress(`paper.pdf|${size}`, `paper.pdf|${size + 1}`, carry);
    assert.deepEqual(Object.keys(s.store.data.progress), ['paper.pdf|77']);
  });
});
