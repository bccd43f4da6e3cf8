// The password box's states while a protected document opens. Pure: the box
// (password-box.js) shows what the state says.
//
// closed → asking (PDF.js needs a password) → checking (one was given) →
// asking again with `wrong` (PDF.js found it incorrect) … → closed (the
// document opened, failed, or the user cancelled).

/** PDF.js's reasons for asking (its PasswordResponses). */
export const PASSWORD_REASON = Object.freeze({ need: 1, incorrect: 2 });

export const CLOSED = Object.freeze({ step: 'closed', wrong: false });

/**
 * The state after `event`: `{ type: 'ask', reason }` (PDF.js asks),
 * `{ type: 'submit', filled }` (Open or Enter; `filled` whether the field holds
 * text), `{ type: 'cancel' }` (Cancel or Escape), `{ type: 'end' }` (the open
 * finished, whichever way).
 */
export function passwordFlow(state, event) {
  switch (event.type) {
    case 'ask':
      return { step: 'asking', wrong: event.reason === PASSWORD_REASON.incorrect };
    case 'submit':
      return state.step === 'asking' && event.filled ? { step: 'checking', wrong: false } : state;
    case 'cancel':
    case 'end':
      return CLOSED;
    default:
      return state;
  }
}

/** What the box shows in `state`. */
export const passwordView = (state) => ({
  open: state.step !== 'closed',
  wrong: state.step === 'asking' && state.wrong,
  busy: state.step === 'checking',
});
