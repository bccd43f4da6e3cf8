// The small bar while reading aloud: pause or go on, the sentence before or
// after, the speed and the voice, and closing. Clicking a sentence on the page
// while reading reads from there. Wires reading aloud to the moments that end
// it (the document closing or changing) and to the text layers being rebuilt.
import { el } from '../base/dom.js';
import { on } from '../base/events.js';
import { t } from '../language/i18n.js';
import { onTextLayersBuilt, shownTextLayers } from '../text/text-layer.js';
import {
  chooseSpeed,
  chooseVoice,
  onReadingChange,
  pauseReading,
  readFrom,
  readingState,
  resumeReading,
  stepSentence,
  stopReading,
} from './read-aloud.js';
import { redrawSentenceMark } from './sentence-mark.js';

const SPEEDS = [0.5, 0.75, 1, 1.25, 1.5, 2];

function fillVoices(select, voices, chosen) {
  const names = voices.map((voice) => voice.name);
  const same = select.options.length === names.length && [...select.options].every((o, i) => o.value === names[i]);
  if (!same) {
    select.replaceChildren(
      ...voices.map((voice) => {
        const option = document.createElement('option');
        option.value = voice.name;
        option.textContent = `${voice.name} (${voice.language})`;
        return option;
      }),
    );
  }
  if (chosen) select.value = chosen;
  select.disabled = voices.length === 0;
}

function render(reading) {
  const bar = el('speechBar');
  bar.classList.toggle('closed', !reading.active);
  bar.setAttribute('aria-hidden', String(!reading.active));
  const play = el('btnSpeechPlay');
  play.textContent = reading.playing ? '❚❚' : '▶';
  const label = t(reading.playing ? 'speechPause' : 'speechResume');
  play.title = label;
  play.setAttribute('aria-label', label);
  el('speechSpeed').value = String(reading.speed);
  fillVoices(el('speechVoice'), reading.voices, reading.voice);
}

// The text layer's span and offset under a click, or null.
function spokenPlace(event) {
  const caret = document.caretRangeFromPoint?.(event.clientX, event.clientY);
  if (!caret) return null;
  for (const layer of shownTextLayers()) {
    const item = layer.textLayer.textDivs.findIndex((div) => div.contains(caret.startContainer));
    if (item < 0) continue;
    const div = layer.textLayer.textDivs[item];
    // The offset within the span's whole text (find may have cut it into parts).
    const before = document.createRange();
    before.setStart(div, 0);
    before.setEnd(caret.startContainer, caret.startOffset);
    return { page: layer.n, item, offset: before.toString().length };
  }
  return null;
}

export function bindSpeechBar() {
  const speed = el('speechSpeed');
  speed.replaceChildren(
    ...SPEEDS.map((value) => {
      const option = document.createElement('option');
      option.value = String(value);
      option.textContent = `${value}×`;
      return option;
    }),
  );
  el('btnSpeechPlay').addEventListener('click', () => (readingState().playing ? pauseReading() : resumeReading()));
  el('btnSpeechPrev').addEventListener('click', () => stepSentence(-1));
  el('btnSpeechNext').addEventListener('click', () => stepSentence(1));
  el('btnSpeechClose').addEventListener('click', stopReading);
  speed.addEventListener('change', () => chooseSpeed(Number(speed.value)));
  el('speechVoice').addEventListener('change', () => chooseVoice(el('speechVoice').value));
  onReadingChange(render);
  onTextLayersBuilt(redrawSentenceMark);
  on('view-leaving', () => redrawSentenceMark());
  on('document-closed', stopReading);
  on('document-changed', stopReading);
  on('language-changed', () => render(readingState()));
  el('pageHost').addEventListener('click', (event) => {
    if (el('speechBar').classList.contains('closed') || window.getSelection()?.toString()) return;
    const place = spokenPlace(event);
    if (!place) return;
    // The click reads from there and does not also turn or zoom.
    event.stopPropagation();
    readFrom(place.page, place.item, place.offset).catch((error) => console.warn('read from failed', error));
  });
}
