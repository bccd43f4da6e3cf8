// Reading aloud: the document's sentences from the page on screen, one after
// another, in the book's language, the sentence being read marked on the page
// and the page turned (with the reader's turn) when the voice reaches the
// next one. The desktop's speech service reads when it answers, else the web
// view's voices (said once, with what to install). Reading stops when the
// document closes or changes and starts again where it stopped.
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { showToast } from '../base/messages.js';
import { getLocale, t } from '../language/i18n.js';
import { store, changeSettings } from '../store/store.js';
import { pageTextContent } from '../document/page-text.js';
import { showPage } from '../surface/show.js';
import { spreadActive, turnTargetOf, viewPagesOf, visiblePages } from '../surface/spread.js';
import { boundedTextItems } from '../text/bounded-items.js';
import { turnPage } from '../turn/turn.js';
import { readingSentences } from './reading-plan.js';
import { markSentence } from './sentence-mark.js';
import { serviceEngine, webEngine } from './speech-engines.js';
import { pickVoice, readingLanguage, voiceKey } from './voice-pick.js';

// Pages prepared at once; the next ones are prepared while the last sentences are read.
const RUN_PAGES = 2;
// Pages looked through for text before reading gives up.
const SEARCH_PAGES = 30;
// Reports of what was read, kept for the tests (lirrowTest.speechLog).
const LOG_LIMIT = 500;

const state = {
  active: false, // the bar is up: reading or paused
  playing: false,
  engine: null,
  serviceRead: false, // the service read a sentence since this start
  voice: null, // { name, language, speed }
  voices: [],
  doc: null,
  sentences: [],
  index: 0,
  lastPage: 0, // the last page whose sentences are loaded
  told: false, // the fallback was said
};
const pagesOf = new WeakMap(); // document → page number → prepared page
const resumeAt = new Map(); // document key → { page, text }
const log = [];
const listeners = [];

const note = (entry) => {
  log.push({ ...entry, at: performance.now() });
  if (log.length > LOG_LIMIT) log.shift();
};
const changed = () => listeners.forEach((listener) => listener(readingState()));

/** What the bar shows: { active, playing, voice, voices, speed, engine }. */
export const readingState = () => ({
  active: state.active,
  playing: state.playing,
  voice: state.voice?.name ?? null,
  voices: state.voices,
  speed: state.voice?.speed ?? speechSpeed(),
  engine: state.engine?.name ?? null,
});
/** Calls `listener(readingState())` after each change. */
export const onReadingChange = (listener) => listeners.push(listener);
/** The reports of what was read, oldest first. */
export const speechLog = () => log.map((entry) => ({ ...entry }));

const speechSpeed = () => {
  const speed = Number(store.data.settings?.speechSpeed);
  return Number.isFinite(speed) && speed >= 0.5 && speed <= 2 ? speed : 1;
};

async function preparedPage(doc, n) {
  let pages = pagesOf.get(doc);
  if (!pages) {
    pages = new Map();
    pagesOf.set(doc, pages);
  }
  if (!pages.has(n)) {
    const { page, content } = await pageTextContent(doc, n);
    const [x0, y0, x1, y1] = page.view;
    const items = boundedTextItems(content.items).map((item) =>
      item.transform
        ? { ...item, transform: [...item.transform.slice(0, 4), item.transform[4] - x0, item.transform[5] - y0] }
        : item,
    );
    pages.set(n, { n, width: x1 - x0, height: y1 - y0, items });
  }
  return pages.get(n);
}

// The sentences that start on pages first..last.
async function sentencesOn(doc, first, last) {
  const pages = [];
  for (let n = Math.max(1, first - 2); n <= Math.min(pageCount(), last + 3); n += 1)
    pages.push(await preparedPage(doc, n));
  return readingSentences(pages, {
    first,
    last,
    language: state.voice?.language ?? 'en',
    skipCaptions: store.data.settings?.speechSkipCaptions === true,
  });
}

// Loads sentences from page `from` on until some are found; false at the document's end.
async function loadFrom(doc, from) {
  for (let first = from; first <= pageCount() && first < from + SEARCH_PAGES; first += RUN_PAGES) {
    const last = Math.min(pageCount(), first + RUN_PAGES - 1);
    const found = await sentencesOn(doc, first, last);
    if (doc !== state.doc) return false;
    state.lastPage = last;
    if (found.length) {
      state.sentences.push(...found);
      return true;
    }
  }
  return false;
}

function follow(page) {
  if (visiblePages().includes(page) || !hasDocument()) return;
  const next = turnTargetOf(reader.currentPage, 1, pageCount(), spreadActive());
  const report = (error) => console.warn('reading aloud could not turn', error);
  if (next !== null && viewPagesOf(next, pageCount(), spreadActive()).includes(page)) turnPage(1).catch(report);
  else showPage(page).catch(report);
}

function fail(error) {
  console.warn('reading aloud failed', error);
  note({ kind: 'error', message: String(error?.message ?? error) });
  showToast(t('speechFailed'));
  stopReading();
}

function speakCurrent() {
  const sentence = state.sentences[state.index];
  if (!sentence) return;
  const engine = state.engine;
  state.playing = true;
  changed();
  engine.speak(sentence.parts, state.voice, {
    onPart(index) {
      if (state.sentences[state.index] !== sentence || !state.playing) return;
      const page = sentence.parts[index]?.page ?? sentence.page;
      if (engine === serviceEngine && !state.serviceRead) {
        state.serviceRead = true;
        // Listed once the voice is heard: the service sends the long list slowly, and the first sentence before it.
        listVoices(serviceEngine, state.voice.language);
      }
      if (index === 0) {
        markSentence(sentence.pieces);
        note({ kind: 'sentence', text: sentence.text, page, engine: engine.name });
      } else note({ kind: 'page', text: sentence.text, page, engine: engine.name });
      follow(page);
    },
    onEnd() {
      if (state.sentences[state.index] !== sentence || !state.playing) return;
      advance(1);
    },
    onFail(error) {
      if (state.sentences[state.index] !== sentence || !state.playing) return;
      if (engine === serviceEngine && !state.serviceRead) {
        console.info('speech service unavailable', error);
        fallBack().catch(fail);
      } else fail(error);
    },
  });
}

async function advance(step) {
  const doc = state.doc;
  state.index = Math.max(0, state.index + step);
  if (state.index >= state.sentences.length - 1 && state.lastPage < pageCount()) {
    const more = loadFrom(doc, state.lastPage + 1);
    if (state.index >= state.sentences.length) await more;
    else more.catch((error) => console.warn('reading aloud could not prepare pages', error));
  }
  if (doc !== state.doc || !state.active) return;
  if (state.index >= state.sentences.length) {
    note({ kind: 'finished' });
    showToast(t('speechFinished'));
    stopReading();
    return;
  }
  speakCurrent();
}

// The voices of an engine, listed once a session: the service's long list
// takes about a second, so the first sentence does not wait for it.
const voiceLists = new Map(); // engine → promise of [{ name, language }]
const voicesOf = (engine) => {
  if (!voiceLists.has(engine))
    voiceLists.set(
      engine,
      engine.voices().catch((error) => {
        voiceLists.delete(engine);
        throw error;
      }),
    );
  return voiceLists.get(engine);
};

// The voice for the book's language: the reader's choice, else the one picked
// from the list; until the list is in, the service's own for the language.
function setVoice(language, voices) {
  const chosen = store.data.settings?.speechVoices?.[voiceKey(language)] ?? null;
  const name = pickVoice(voices, language, chosen)?.name ?? (voices.length ? null : chosen);
  state.voices = voices;
  state.voice = { name, language, speed: state.voice?.speed ?? speechSpeed() };
  note({ kind: 'voice', voice: name, language, engine: state.engine.name });
  changed();
}

function listVoices(engine, language) {
  voicesOf(engine)
    .then((voices) => {
      if (state.engine === engine && state.voice?.language === language) setVoice(language, voices);
    })
    .catch((error) => console.info('no voice list', error));
}

// The service failed before it read anything this session: the web view's voices read instead (said once).
async function fallBack() {
  if (!state.told) {
    state.told = true;
    showToast(t('speechFallback'), 9000);
  }
  state.engine = webEngine;
  setVoice(state.voice.language, await voicesOf(webEngine).catch(() => []));
  note({ kind: 'start', engine: webEngine.name, voice: state.voice.name, language: state.voice.language });
  speakCurrent();
}

async function documentLanguage(doc) {
  const [metadata, sample] = await Promise.all([
    doc.getMetadata().catch(() => null),
    preparedPage(doc, reader.currentPage).catch(() => null),
  ]);
  return readingLanguage({
    documentLanguage: metadata?.info?.Language,
    sampleText: sample?.items.map((item) => item.str).join(' ') ?? '',
    interfaceLanguage: getLocale(),
  });
}

async function begin() {
  const doc = reader.pdfDoc;
  if (!doc) return;
  state.active = true;
  state.doc = doc;
  state.sentences = [];
  state.index = 0;
  state.serviceRead = false;
  const language = await documentLanguage(doc);
  if (doc !== reader.pdfDoc || !state.active) return;
  // The service is tried at each start: it may have come back since.
  state.engine = serviceEngine;
  state.voice = null;
  setVoice(language, []);
  note({ kind: 'start', engine: serviceEngine.name, voice: state.voice.name, language });
  const resume = resumeAt.get(reader.docId);
  const onScreen = visiblePages();
  const from = resume && onScreen.includes(resume.page) ? resume.page : (onScreen[0] ?? reader.currentPage);
  if (!(await loadFrom(doc, from))) {
    if (doc === state.doc) {
      showToast(t('speechNoText', { page: from }));
      stopReading();
    }
    return;
  }
  if (doc !== state.doc || !state.active) return;
  if (resume) {
    const at = state.sentences.findIndex((s) => s.page === resume.page && s.text === resume.text);
    state.index = Math.max(0, at);
  }
  speakCurrent();
}

/** A starts reading, pauses it, or goes on. */
export function toggleReading() {
  if (!hasDocument()) return;
  if (!state.active) begin().catch(fail);
  else if (state.playing) pauseReading();
  else resumeReading();
}

export function pauseReading() {
  if (!state.playing) return;
  state.playing = false;
  state.engine?.stop();
  note({ kind: 'pause' });
  changed();
}

export function resumeReading() {
  if (!state.active || state.playing) return;
  note({ kind: 'resume' });
  speakCurrent();
}

/** The sentence before (−1) or after (+1) the one read now. */
export function stepSentence(step) {
  if (!state.active || !state.sentences.length) return;
  state.engine?.stop();
  state.playing = true;
  advance(step).catch(fail);
}

/** Ends reading aloud; the next start goes on from the sentence read last. */
export function stopReading() {
  const sentence = state.sentences[state.index];
  if (sentence && reader.docId) resumeAt.set(reader.docId, { page: sentence.page, text: sentence.text });
  const wasActive = state.active;
  state.active = false;
  state.playing = false;
  state.doc = null;
  state.engine?.stop();
  markSentence(null);
  if (wasActive) note({ kind: 'stop' });
  changed();
}

/** Reading goes on from the sentence holding character `offset` of the text layer's span `item` on `page`. */
export async function readFrom(page, item, offset) {
  if (!state.active) return false;
  const holds = (s) => s.pieces.some((p) => p.page === page && p.item === item && offset >= p.from && offset < p.to);
  let at = state.sentences.findIndex(holds);
  if (at < 0) {
    const doc = state.doc;
    state.sentences = [];
    await loadFrom(doc, page);
    at = state.sentences.findIndex(holds);
    if (at < 0) return false;
  }
  state.engine?.stop();
  state.index = at;
  speakCurrent();
  return true;
}

/** Another voice for the book's language, remembered for it. */
export function chooseVoice(name) {
  if (!state.voice) return;
  state.voice = { ...state.voice, name };
  changeSettings({ speechVoices: { ...store.data.settings?.speechVoices, [voiceKey(state.voice.language)]: name } });
  if (state.playing) {
    state.engine.stop();
    speakCurrent();
  } else changed();
}

/** Another speed (0.5 to 2), remembered. */
export function chooseSpeed(speed) {
  changeSettings({ speechSpeed: speed });
  if (!state.voice) return;
  state.voice = { ...state.voice, speed };
  if (state.playing) {
    state.engine.stop();
    speakCurrent();
  } else changed();
}
