// The turn animation the user chose (slide or curl) and the turn's length,
// read from the style sheet so that the slide's transition and the timers agree.
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { changeSettings, store } from '../store/store.js';

const DEFAULT_TURN_MS = 300;

/** "curl" when the user chose it; the slide otherwise. */
export const turnStyle = () => (store.data.settings?.turnStyle === 'curl' ? 'curl' : 'slide');

/** Milliseconds of a style length such as "300ms" or "0.3s"; `fallback` when it is not a number. */
export function parseDurationMs(text, fallback = DEFAULT_TURN_MS) {
  const match = /^\s*(-?[\d.]+)\s*(ms|s)?\s*$/.exec(text ?? '');
  const value = match ? Number(match[1]) : NaN;
  if (!Number.isFinite(value)) return fallback;
  return match[2] === 's' ? value * 1000 : value;
}

/** The length of a turn: the style sheet's --turn-ms. */
export const turnDurationMs = () =>
  parseDurationMs(getComputedStyle(document.documentElement).getPropertyValue('--turn-ms'));

export function applyTurnStyleLabel() {
  el('btnTurnStyle').textContent = t(turnStyle() === 'curl' ? 'turnCurl' : 'turnSlide');
}

/** Switches between slide and curl, remembers it, and says so. */
export function toggleTurnStyle() {
  const next = turnStyle() === 'curl' ? 'slide' : 'curl';
  changeSettings({ turnStyle: next });
  applyTurnStyleLabel();
  showToast(t(next === 'curl' ? 'switchedCurl' : 'switchedSlide'));
}
