// The two voices a sentence can be read with, behind one face: the desktop's
// speech service through the host (marks at each part, reports as host
// events), or the web view's own speechSynthesis, whose boundary events never
// fire and whose queued utterances do not report their ends: it gets one
// sentence at a time, the next started from the previous one's end, and a
// time bound in case that end never comes.
//
// speak(parts, voice, handlers) with parts [{ text }], voice { name?, language,
// speed }, handlers { onPart(index), onEnd(), onFail(error) }; stop(); voices().
import { listen, speechSay, speechStop, speechVoices } from '../base/bridge.js';

// A sentence that has not ended by then has failed: at the slowest speed a
// listener hears about 8 characters a second.
const sentenceBoundMs = (text, speed = 1) => 5000 + (text.length * 125) / Math.max(0.5, speed);

let listening = null;
let current = null; // { message, parts, handlers, timer }
const early = []; // reports that came before the command's answer named their message

function settle(kind) {
  clearTimeout(current?.timer);
  const handlers = current?.handlers;
  current = null;
  if (kind === 'end') handlers?.onEnd();
}

function onReport({ payload: { kind, message, mark } }) {
  if (!current || current.message === null) {
    early.push({ payload: { kind, message, mark } });
    return;
  }
  if (message !== current.message) return;
  if (kind === 'mark') {
    const index = Number(String(mark).split(':').at(-1));
    if (Number.isInteger(index)) current.handlers.onPart(index);
  } else if (kind === 'end') settle('end');
  else if (kind === 'cancel') settle('cancel');
}

export const serviceEngine = Object.freeze({
  name: 'service',
  async voices() {
    if (!listening) listening = listen('speech', onReport);
    await listening;
    const { voices } = await speechVoices();
    return voices;
  },
  async speak(parts, voice, handlers) {
    if (!listening) listening = listen('speech', onReport);
    await listening;
    const tag = `${Date.now().toString(36)}`;
    current = { message: null, handlers, timer: 0 };
    const mine = current;
    const text = parts.map((part) => part.text).join('');
    mine.timer = setTimeout(
      () => {
        if (current !== mine) return;
        current = null;
        handlers.onFail(new Error('the speech service did not finish the sentence'));
      },
      sentenceBoundMs(text, voice.speed),
    );
    try {
      const { message } = await speechSay({
        parts: parts.map((part, index) => ({ mark: `${tag}:${index}`, text: part.text })),
        ...(voice.name ? { voice: voice.name } : {}),
        language: voice.language,
        speed: voice.speed,
      });
      if (current !== mine) return;
      mine.message = message;
      for (const report of early.splice(0)) onReport(report);
    } catch (error) {
      if (current !== mine) return;
      clearTimeout(mine.timer);
      current = null;
      handlers.onFail(error);
    }
  },
  async stop() {
    clearTimeout(current?.timer);
    current = null;
    early.length = 0;
    await speechStop().catch(() => {});
  },
});

// The web view's voices, as the service's: [{ name, language }].
function webVoices() {
  const synth = globalThis.speechSynthesis;
  if (!synth) return Promise.resolve([]);
  const now = synth.getVoices();
  if (now.length) return Promise.resolve(now);
  return new Promise((done) => {
    const timer = setTimeout(() => done(synth.getVoices()), 1000);
    synth.addEventListener?.(
      'voiceschanged',
      () => {
        clearTimeout(timer);
        done(synth.getVoices());
      },
      { once: true },
    );
  });
}

let webCurrent = null; // { utterance, timers, handlers }

function webSettle(mine, kind, error) {
  if (webCurrent !== mine) return;
  for (const timer of mine.timers) clearTimeout(timer);
  webCurrent = null;
  if (kind === 'end') mine.handlers.onEnd();
  if (kind === 'fail') mine.handlers.onFail(error);
}

export const webEngine = Object.freeze({
  name: 'web',
  async voices() {
    return (await webVoices()).map((voice) => ({ name: voice.name, language: voice.lang }));
  },
  async speak(parts, voice, handlers) {
    const synth = globalThis.speechSynthesis;
    if (!synth) {
      handlers.onFail(new Error('no voices'));
      return;
    }
    const text = parts.map((part) => part.text).join('');
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = voice.language;
    utterance.rate = voice.speed;
    const chosen = (await webVoices()).find((v) => v.name === voice.name);
    if (chosen) utterance.voice = chosen;
    const mine = { utterance, timers: [], handlers };
    webCurrent = mine;
    // Without boundary events (and without a start report where no sound
    // device answers), the parts are marked by the time their share of the
    // text should take from now.
    const bound = sentenceBoundMs(text, voice.speed);
    const perChar = 60 / Math.max(0.5, voice.speed);
    let before = 0;
    parts.forEach((part, index) => {
      const at = before * perChar;
      mine.timers.push(setTimeout(() => webCurrent === mine && handlers.onPart(index), at));
      before += part.text.length;
    });
    utterance.onend = () => webSettle(mine, 'end');
    utterance.onerror = (event) => {
      if (event.error === 'interrupted' || event.error === 'canceled') return;
      webSettle(mine, 'fail', new Error(event.error));
    };
    mine.timers.push(setTimeout(() => webSettle(mine, 'end'), bound));
    synth.cancel();
    synth.speak(utterance);
  },
  async stop() {
    if (webCurrent) for (const timer of webCurrent.timers) clearTimeout(timer);
    webCurrent = null;
    globalThis.speechSynthesis?.cancel();
  },
});
