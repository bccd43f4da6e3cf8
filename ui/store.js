// The store document: everything the interface remembers between runs
// (progress per document, recent documents, settings, language requests).
// It is read once at start-up and written back whole through the host.
import { loadData as bridgeLoadData, saveData as bridgeSaveData } from './bridge.js';
import { reader, hasDocument } from './reader.js';

export const SAVE_DELAY_MS = 400;
export const LANG_REQUEST_CAP = 50;

const PROGRESS_PREFIX = 'quenby:progress:';
const RECENTS_KEY = 'quenby:recents';

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Plain assignment would treat a member named "__proto__" (which JSON.parse
// does produce) as a prototype change instead of a member.
function setOwn(obj, key, value) {
  Object.defineProperty(obj, key, { value, writable: true, enumerable: true, configurable: true });
}

const ownValue = (obj, key) => (Object.hasOwn(obj, key) ? obj[key] : undefined);

function normalise(data) {
  if (!isPlainObject(data.progress)) data.progress = {};
  if (!Array.isArray(data.recents)) data.recents = [];
  if (!isPlainObject(data.settings)) data.settings = {};
}

// Takes over what an earlier release kept in web storage. A value that does
// not parse ends the takeover where it stands; web storage is never changed.
function takeOverWebStorage(data, storage) {
  if (!storage) return;
  try {
    const keys = [];
    for (let i = 0; i < storage.length; i += 1) {
      const key = storage.key(i);
      if (typeof key === 'string' && key.startsWith(PROGRESS_PREFIX)) keys.push(key);
    }
    for (const key of keys) {
      const docId = key.slice(PROGRESS_PREFIX.length);
      if (ownValue(data.progress, docId) != null) continue;
      const entry = JSON.parse(storage.getItem(key));
      if (isPlainObject(entry)) setOwn(data.progress, docId, entry);
    }
    const recents = storage.getItem(RECENTS_KEY);
    if (typeof recents === 'string' && recents !== '' && data.recents.length === 0) {
      const list = JSON.parse(recents);
      if (Array.isArray(list)) data.recents = list;
    }
  } catch {
    // Unparsable value or unreadable storage: keep what was taken so far.
  }
}

/**
 * Builds a store over the given host and platform functions. The default
 * `store` below uses the host bridge, the web view's storage and real timers.
 */
export function createStore({
  loadData = bridgeLoadData,
  saveData = bridgeSaveData,
  webStorage,
  now = () => Date.now(),
  setTimeout: startTimer = (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: stopTimer = (id) => globalThis.clearTimeout(id),
  log = (...args) => console.error(...args),
} = {}) {
  let timer = null;
  // Set when the host could not give the stored text at all: the defaults in
  // memory must not replace a file that may hold everything the user kept.
  let writesHeld = false;
  let heldLogged = false;

  const cancelTimer = () => {
    if (timer !== null) {
      stopTimer(timer);
      timer = null;
    }
  };

  const store = {
    data: { progress: {}, recents: [], settings: {} },

    async init() {
      let text = '';
      try {
        text = await loadData();
        if (typeof text !== 'string') throw new Error('load_data gave no text');
      } catch (error) {
        writesHeld = true;
        text = '';
        log('store load failed', error);
      }
      if (text !== '') {
        try {
          const parsed = JSON.parse(text);
          if (isPlainObject(parsed)) {
            for (const [key, value] of Object.entries(parsed)) setOwn(store.data, key, value);
          }
        } catch (error) {
          log('store load failed', error);
        }
      }
      normalise(store.data);
      if (store.data.migrated === true) return;
      takeOverWebStorage(store.data, webStorage === undefined ? globalThis.localStorage : webStorage);
      store.data.migrated = true;
      store.save();
    },

    save() {
      cancelTimer();
      timer = startTimer(() => {
        timer = null;
        store.flush();
      }, SAVE_DELAY_MS);
    },

    async flush() {
      cancelTimer();
      if (writesHeld) {
        if (!heldLogged) {
          heldLogged = true;
          log('store save skipped: load failed');
        }
        return;
      }
      try {
        await saveData(JSON.stringify(store.data));
      } catch (error) {
        log('store save failed', error);
      }
    },
  };

  /** The open document's progress entry, created empty when missing; null with no document. */
  function docState() {
    if (!hasDocument() || reader.docId == null) return null;
    const { progress } = store.data;
    let entry = ownValue(progress, reader.docId);
    if (!isPlainObject(entry)) {
      entry = {};
      setOwn(progress, reader.docId, entry);
    }
    return entry;
  }

  function saveProgress() {
    const entry = docState();
    if (!entry) return;
    entry.page = reader.currentPage;
    entry.zoom = reader.userZoom;
    entry.ts = now();
    store.save();
  }

  /** Appends a language request, keeping the newest LANG_REQUEST_CAP. */
  function persistLangRequest(entry) {
    if (!Array.isArray(store.data.langRequests)) store.data.langRequests = [];
    const list = store.data.langRequests;
    list.push(entry);
    if (list.length > LANG_REQUEST_CAP) list.splice(0, list.length - LANG_REQUEST_CAP);
    store.save();
  }

  /** Writes the store when the page is hidden or unloaded; returns a function that stops it. */
  function bindStoreFlush(target = window, doc = document) {
    const onPageHide = () => { store.flush(); };
    const onVisibility = () => {
      if (doc.visibilityState === 'hidden') store.flush();
    };
    target.addEventListener('pagehide', onPageHide);
    doc.addEventListener('visibilitychange', onVisibility);
    return () => {
      target.removeEventListener('pagehide', onPageHide);
      doc.removeEventListener('visibilitychange', onVisibility);
    };
  }

  return { store, docState, saveProgress, persistLangRequest, bindStoreFlush };
}

const main = createStore();
export const { store, docState, saveProgress, persistLangRequest, bindStoreFlush } = main;
