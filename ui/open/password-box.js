// The password box: asks for the password of a protected document while it
// opens. The password goes to PDF.js, and is kept in memory with the document
// only to print it (document/pdf-loader.js): the field is emptied as soon as
// it is handed on.
import { el } from '../base/dom.js';
import { hasDocument } from '../base/reader.js';
import { keepBarInPlace } from '../panels/bar-place.js';
import { t } from '../language/i18n.js';
import { CLOSED, passwordFlow, passwordView } from './password-flow.js';

let state = CLOSED;
// Resolves the question PDF.js is waiting on: a password, or null (cancelled).
let answer = null;
// The session the box is showing; sessions of documents opened together wait their turn.
let owner = null;
let turn = Promise.resolve();
let focusBefore = null;

function paint() {
  const view = passwordView(state);
  const input = el('passwordInput');
  el('passwordBox').classList.toggle('closed', !view.open);
  // Asked before any page shows (a launch document's password), the box has the bar behind it, as on the start screen.
  if (view.open && !hasDocument()) keepBarInPlace(true);
  el('passwordBox').classList.toggle('wrong', view.wrong);
  input.disabled = view.busy;
  el('btnPasswordOpen').disabled = view.busy;
  if (!view.open) input.value = '';
}

function dispatch(event) {
  const wasOpen = passwordView(state).open;
  state = passwordFlow(state, event);
  paint();
  const { open } = passwordView(state);
  if (open && !wasOpen) focusBefore = document.activeElement;
  if (open && state.step === 'asking') el('passwordInput').focus();
  if (!open && wasOpen) (focusBefore?.isConnected ? focusBefore : el('stage')).focus?.();
}

function reply(value) {
  const resolve = answer;
  answer = null;
  resolve?.(value);
}

function submit() {
  const input = el('passwordInput');
  const password = input.value;
  dispatch({ type: 'submit', filled: password !== '' });
  if (state.step !== 'checking') return;
  input.value = '';
  reply(password);
}

function cancel() {
  dispatch({ type: 'cancel' });
  reply(null);
}

// The box's buttons and keys: Open or Enter sends, Cancel or Escape gives up.
// Bound when the first session is made: the module loads only then
// (open-prepare.js imports it when a document asks for a password).
let bound = false;
function bindOnce() {
  if (bound) return;
  bound = true;
  el('btnPasswordOpen').addEventListener('click', submit);
  el('btnPasswordCancel').addEventListener('click', cancel);
  el('passwordBox').addEventListener('keydown', (event) => {
    const act = { Enter: submit, Escape: cancel }[event.key];
    if (!act) return;
    event.preventDefault();
    event.stopPropagation();
    act();
  });
}

/**
 * The box for one document's open: `ask(reason)` shows it (PDF.js's reason:
 * needed, or the last one was incorrect) and resolves to the typed password
 * or to null on Cancel; `end()` closes it when the open is over.
 */
export function passwordSession(name) {
  bindOnce();
  let held = null;
  let release = () => {};
  const self = {
    async ask(reason) {
      if (!held) {
        const previous = turn;
        turn = previous.then(
          () =>
            new Promise((resolve) => {
              release = resolve;
            }),
        );
        held = previous.then(() => {
          owner = self;
        });
      }
      await held;
      el('passwordPrompt').textContent = t('passwordPrompt', { name });
      reply(null);
      const typed = new Promise((resolve) => {
        answer = resolve;
      });
      dispatch({ type: 'ask', reason });
      return typed;
    },
    end() {
      if (!held) return;
      held.then(() => {
        if (owner !== self) return;
        owner = null;
        reply(null);
        dispatch({ type: 'end' });
        release();
      });
    },
  };
  return self;
}
