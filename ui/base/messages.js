// Toasts: one line of text over the page for a moment.
import { el } from './dom.js';

export const DEFAULT_TOAST_MS = 2600;

let toastTimer = null;

/** Shows one line of text for `ms`; a new toast replaces the one showing. */
export function showToast(text, ms = DEFAULT_TOAST_MS) {
  const toast = el('toast');
  toast.textContent = text;
  toast.classList.remove('fade-out');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => toast.classList.add('fade-out'), ms);
}

/** Lets the toast fade at once if it still shows `text`. */
export function hideToast(text) {
  const toast = el('toast');
  if (toast.textContent !== text) return;
  clearTimeout(toastTimer);
  toast.classList.add('fade-out');
}
