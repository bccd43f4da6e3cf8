// The store document: everything the interface remembers between runs
// (progress per document, recent documents, settings, language requests).
// It is read once at start-up and written back whole through the host, one
// write at a time. A write lands only over the file this page last read or
// wrote; when another instance of the program wrote it meanwhile, the page
// reads that, merges it in (store-merge.js) and writes again.
import { loadData as bridgeLoadData, saveData as bridgeSaveData } from '../base/bridge.js';
import { emit } from '../base/events.js';
import { isPlainObject, ownValue, setOwn } from './plain-json.js';
import { reader, hasDocument } from '../base/reader.js';
import { mergeStores } from './store-merge.js';
import { parseStoreText, storeText } from './store-text.js';

export const SAVE_DELAY_MS = 400;
export const LANG_REQUEST_CAP = 50;
// Writes in a row that may find the file changed by another instance.
export const WRITE_ATTEMPTS = 3;

const PROGRESS_PREFIX = 'quenby:progress:';
const RECENTS_KEY = 'quenby:recents';

function normalise(data) {
  if (!isPlainObject(data.progress)) data.progress = {};
  if (!Array.isArray(data.recents)) data.recents = [];
  if (!isPlainObject(data.settings)) data.settings = {};
  return data;
}

/** The normalised document in a stored text; null for text that is empty or unreadable. */
function documentIn(text) {
  try {
    return text === '' ? null : normalise(parseStoreText(text));
  } catch {
    return null;
  }
}

const fileChanged = (reply) => isPlainObject(reply) && reply.changed === true;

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
  // What keeps the user's changes from the file (a catalogue key), told once
  // per run, to whoever listens (onStoreTrouble) once the interface can speak.
  let trouble = null;
  let tellTrouble = null;
  const troubleOnce = (key) => {
    if (trouble) return;
    trouble = key;
    tellTrouble?.(key);
  };
  // The file's text as this page last read or wrote it: the base of a merge.
  let fileText = '';
  // The write in progress, and the one waiting for it.
  let writing = null;
  let queued = null;
  // The last write did not reach the file.
  let lastWriteFailed = false;

  const cancelTimer = () => {
    if (timer !== null) {
      stopTimer(timer);
      timer = null;
    }
  };

  // Reads what another instance wrote and merges it into store.data. A file
  // that is empty or unreadable holds nothing to take in: the next write
  // replaces it (and the host keeps an unreadable one aside).
  async function takeInFile() {
    const text = await loadData();
    if (typeof text !== 'string') throw new Error('load_data gave no text');
    const theirs = documentIn(text);
    if (theirs) {
      const base = documentIn(fileText) ?? normalise({});
      mergeStores(base, store.data, theirs, { langRequestCap: LANG_REQUEST_CAP });
      normalise(store.data);
      emit('store-changed');
    }
    fileText = text;
  }

  async function writeWhole() {
    try {
      for (let attempt = 1; ; attempt += 1) {
        const text = storeText(store.data);
        if (!fileChanged(await saveData(text))) {
          fileText = text;
          lastWriteFailed = false;
          return;
        }
        if (attempt === WRITE_ATTEMPTS) throw new Error('the store file kept changing');
        await takeInFile();
      }
    } catch (error) {
      lastWriteFailed = true;
      log('store save failed', error);
      troubleOnce('storeSaveFailed');
    }
  }

  function startWrite() {
    const write = writeWhole().finally(() => {
      if (writing === write) writing = null;
    });
    writing = write;
    return write;
  }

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
        troubleOnce('storeUnreadable');
      }
      if (text !== '') {
        try {
          const parsed = parseStoreText(text);
          for (const [key, value] of Object.entries(parsed)) setOwn(store.data, key, value);
          fileText = text;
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

    /**
     * Writes the whole document now, or right after the write in progress
     * (flushes meanwhile share that one write, which takes the document as it
     * is when it starts). Never rejects.
     */
    flush() {
      cancelTimer();
      if (writesHeld) {
        if (!heldLogged) {
          heldLogged = true;
          log('store save skipped: load failed');
        }
        return Promise.resolve();
      }
      if (queued) return queued;
      if (!writing) return startWrite();
      queued = writing.then(() => {
        queued = null;
        return startWrite();
      });
      return queued;
    },

    /** Whether the file holds everything saved so far. */
    isWritten: () => timer === null && !writing && !queued && !writesHeld && !lastWriteFailed,

    /** Once nothing waits to be written (no save pending, no write under way): whether the file holds it all. */
    async written() {
      while (timer !== null || writing || queued) {
        await (queued ?? writing ?? new Promise((resolve) => startTimer(resolve, SAVE_DELAY_MS)));
      }
      return store.isWritten();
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

  /** Changes the open document's progress entry through `edit(entry)` and saves; false with no document. */
  function editDocState(edit) {
    const entry = docState();
    if (!entry) return false;
    edit(entry);
    store.save();
    return true;
  }

  /** Sets the given members of the settings and saves. */
  function changeSettings(members) {
    Object.assign(store.data.settings, members);
    store.save();
  }

  /** Replaces the recent list by `recents` and saves. */
  function setRecents(recents) {
    store.data.recents = recents;
    store.save();
  }

  /** Changes the recent entry of `path` through `edit(entry)` and saves; the entry, or null when not listed. */
  function editRecent(path, edit) {
    const entry = Array.isArray(store.data.recents) ? store.data.recents.find((recent) => recent?.path === path) : null;
    if (!entry) return null;
    edit(entry);
    store.save();
    return entry;
  }

  /**
   * Moves a progress entry to a new key: the entry of `toKey` becomes
   * `carry(entry of fromKey, entry of toKey)`, and the entry of `fromKey` is
   * dropped; saves. (A merge with another instance's writes keeps it dropped
   * unless that instance changed it meanwhile.)
   */
  function carryProgress(fromKey, toKey, carry) {
    const { progress } = store.data;
    setOwn(progress, toKey, carry(ownValue(progress, fromKey), ownValue(progress, toKey)));
    if (fromKey !== toKey) delete progress[fromKey];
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

  /** Calls `tell` with a catalogue key once, when (or if already) changes cannot reach the file. */
  function onStoreTrouble(tell) {
    tellTrouble = tell;
    if (trouble) tell(trouble);
  }

  /** Writes the store when the page is hidden or unloaded; returns a function that stops it. */
  function bindStoreFlush(target = window, doc = document) {
    const onPageHide = () => {
      store.flush();
    };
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

  return {
    store,
    docState,
    saveProgress,
    editDocState,
    changeSettings,
    setRecents,
    editRecent,
    carryProgress,
    persistLangRequest,
    bindStoreFlush,
    onStoreTrouble,
  };
}

const main = createStore();
export const {
  store,
  docState,
  saveProgress,
  editDocState,
  changeSettings,
  setRecents,
  editRecent,
  carryProgress,
  persistLangRequest,
  bindStoreFlush,
  onStoreTrouble,
} = main;
