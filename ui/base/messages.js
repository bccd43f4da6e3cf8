// Toasts: one line of text over the page for a moment.
import { el } from './dom.js';

export const DEFAULT_TOAST_MS = 2600;

let toastTimer = null;

/** Shows one line of text for `ms`; a new toast replaces the one showing. */
export function showToast(text, ms = DEFAULT_TOAST_MS) {
  const toast = el('toast');
  toast.textContent = text;
  toast.classList.remove('fade-out', 'with-action');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => toast.classList.add('fade-out'), ms);
}

// A toast with a button stays longer: the reader has to reach it.
const ACTION_TOAST_MS = 6000;

/** Shows `text` with a button `label` that calls `act()` and lets the toast go. */
export function showToastWithAction(text, label, act, ms = ACTION_TOAST_MS) {
  showToast(text, ms);
  const toast = el('toast');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'toast-action';
  button.textContent = label;
  button.addEventListener('click', () => {
    clearTimeout(toastTimer);
    toast.classList.add('fade-out');
    toast.classList.remove('with-action');
    act();
  });
  toast.append(' ', button);
  toast.classList.add('with-action');
}

/** Lets the toast fade at once if it still shows `text`. */
export function hideToast(text) {
  const toast = el('toast');
  if (toast.textContent !== text) return;
  clearTimeout(toastTimer);
  toast.classList.add('fade-out');
}
