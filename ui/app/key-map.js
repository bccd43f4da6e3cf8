// Which reader action a key press asks for. Pure: the handlers in keys.js act.

const NAV_KEYS = new Map([
  ['Home', 'home'],
  ['End', 'end'],
  ['ArrowRight', 1],
  ['ArrowDown', 1],
  ['PageDown', 1],
  ['ArrowLeft', -1],
  ['ArrowUp', -1],
  ['PageUp', -1],
]);

// The arrows that point to a side of the screen: in a right-to-left book
// the one pointing right goes back.
const SIDE_ARROWS = new Set(['ArrowRight', 'ArrowLeft']);

/**
 * The navigation a key asks for: "home", "end", +1 (forward), −1 (back), or 0.
 * Matched on the key value or the physical key code; Shift makes no difference,
 * Ctrl, Alt and Meta leave the key to others. With `rtl` (a right-to-left
 * book) → and ← turn the other way; ↑ ↓ Page Up and Page Down do not.
 */
export function readerNavFromKey({ key, code, ctrlKey, altKey, metaKey }, { rtl = false } = {}) {
  if (ctrlKey || altKey || metaKey) return 0;
  const name = NAV_KEYS.has(key) ? key : code;
  const action = NAV_KEYS.get(name) ?? 0;
  return rtl && SIDE_ARROWS.has(name) ? -action : action;
}

/** Fields whose keys are their own: the navigation and the shortcuts leave them alone. */
const LANG_REQUEST_FIELDS = new Set(['langRequestInput', 'langRequestNote']);
// The password field: its box takes Enter and Escape itself.
const PASSWORD_FIELD = 'passwordInput';
// A highlight's note: several lines, Escape closes its box.
const NOTE_FIELD = 'markNoteInput';
// The highlights panel's search: Escape closes the panel.
const MARK_SEARCH_FIELD = 'markSearchInput';
// The reading-aloud bar's lists: their arrows and letters choose in them.
const SPEECH_LISTS = new Set(['speechSpeed', 'speechVoice']);
export const TEXT_FIELDS = new Set([
  'jumpInput',
  'findInput',
  PASSWORD_FIELD,
  NOTE_FIELD,
  MARK_SEARCH_FIELD,
  ...LANG_REQUEST_FIELDS,
  ...SPEECH_LISTS,
]);

// With Ctrl held, matched on the character (either case) or, for the digits, the keypad key.
const CTRL_KEYS = [
  [(key) => key === 'o', 'open'],
  [(key) => key === 'g', 'jump'],
  [(key) => key === 'f', 'find'],
  [(key) => key === 'p', 'print'],
  [(key) => key === 'c', 'copy'],
  [(key) => key === 'a', 'selectAll'],
  [(key) => key === 'z', 'undo'],
  [(key, code) => key === '0' || code === 'Numpad0', 'zoomReset'],
  [(key, code) => key === '1' || code === 'Numpad1', 'primaryDisplay'],
  [(key, code) => key === '2' || code === 'Numpad2', 'secondaryDisplay'],
];

// Letters without Ctrl or Alt, matched on the character produced, in either case.
const LETTERS = new Map([
  ['r', 'rotate'],
  ['b', 'bookmark'],
  ['d', 'spread'],
  ['u', 'zoneTop'],
  ['m', 'zoneMiddle'],
  ['l', 'zoneBottom'],
  ['t', 'direction'],
  ['c', 'crop'],
  ['n', 'night'],
  ['p', 'peek'],
  ['o', 'overview'],
  ['h', 'highlight'],
  ['k', 'marksPanel'],
  ['a', 'readAloud'],
]);

// While the page overview is open, these keys (without Ctrl, Alt or Meta)
// move through it, choose a page and close it, matched on the key value or
// the physical key code.
const OVERVIEW_KEYS = new Map([
  ['ArrowLeft', 'overviewLeft'],
  ['ArrowRight', 'overviewRight'],
  ['ArrowUp', 'overviewUp'],
  ['ArrowDown', 'overviewDown'],
  ['PageUp', 'overviewPageUp'],
  ['PageDown', 'overviewPageDown'],
  ['Home', 'overviewHome'],
  ['End', 'overviewEnd'],
  ['Enter', 'overviewChoose'],
  ['NumpadEnter', 'overviewChoose'],
  ['Escape', 'overviewClose'],
]);

// The shortcuts that still act over the overview: they change the window or
// the view's look, which the overview follows. The others (turns, jumps, zone
// zoom, bookmarks, find) wait until it is closed.
const BESIDE_OVERVIEW = new Set([
  'open',
  'overview',
  'rotate',
  'fullscreen',
  'primaryDisplay',
  'secondaryDisplay',
  'spread',
  'direction',
  'crop',
  'night',
]);

// The overview's grid, which holds the keyboard while it is open.
const OVERVIEW_GRID = 'overviewScroller';

function overviewKeyAction(event, field, hasDocument) {
  if (!event.ctrlKey && !event.altKey && !event.metaKey) {
    const name = OVERVIEW_KEYS.has(event.key) ? event.key : event.code;
    const action = OVERVIEW_KEYS.get(name);
    // Enter on another control reached with Tab (the close button) is that control's.
    if (action === 'overviewChoose' && field !== OVERVIEW_GRID && field !== '') return null;
    if (action) return { action, suppress: true };
  }
  const action = shortcut(event, hasDocument);
  if (!action) return null;
  // A shortcut held back still keeps its key's default from happening.
  return { action: BESIDE_OVERVIEW.has(action) ? action : 'none', suppress: true };
}

const findStep = (shiftKey) => (shiftKey ? 'findPrev' : 'findNext');

// Keys typed into a field: only Enter and Escape (and F3 in the find field) mean something to the reader.
function fieldKey(field, key, shiftKey) {
  if (field === PASSWORD_FIELD || SPEECH_LISTS.has(field)) return null;
  if (field === NOTE_FIELD) return key === 'Escape' ? 'markBoxClose' : null;
  if (field === MARK_SEARCH_FIELD) return key === 'Escape' ? 'marksPanelClose' : null;
  if (LANG_REQUEST_FIELDS.has(field)) {
    if (key === 'Enter' && field === 'langRequestInput') return 'langRequestSend';
    if (key === 'Escape') return 'langRequestClose';
    return null;
  }
  if (field === 'findInput') {
    if (key === 'Enter' || key === 'F3') return findStep(shiftKey);
    if (key === 'Escape') return 'findClose';
    return null;
  }
  if (key === 'Enter') return 'jumpGo';
  if (key === 'Escape') return 'jumpClose';
  return null;
}

// The shortcuts of the table proper; each suppresses the key's default.
function shortcut({ key, code, ctrlKey, altKey, shiftKey }, hasDocument) {
  const lower = key.toLowerCase();
  if (ctrlKey) {
    const hit = CTRL_KEYS.find(([matches]) => matches(lower, code));
    if (hit) return hit[1];
  }
  if (key === 'F11') return 'fullscreen';
  if (key === 'F3' && !ctrlKey && !altKey) return findStep(shiftKey);
  if (altKey && !ctrlKey && !shiftKey && key === 'ArrowLeft') return 'back';
  if (altKey && !ctrlKey && !shiftKey && key === 'ArrowRight') return 'forward';
  if (!ctrlKey && !altKey && LETTERS.has(lower)) return LETTERS.get(lower);
  if (key === ' ' && !ctrlKey && !altKey && !shiftKey && hasDocument) return 'hintOverlay';
  return null;
}

/**
 * What a key press on the document asks for, tested in a fixed order: keys
 * typed into the jump, find or language-request fields, then, while the page
 * overview is open (`overviewOpen`), its own keys and the few shortcuts that
 * act beside it (the others give `none`), else the shortcut table (Ctrl+O,
 * Ctrl+G, Ctrl+F, Ctrl+P, Ctrl+C, Ctrl+A, Ctrl+Z, Ctrl+0, Ctrl+1, Ctrl+2, F11, F3, Shift+F3,
 * Alt+Left, Alt+Right, R, B, D, U, M, L, T, C, N, O, P, H, K, A, Space), then, with a
 * document open, Escape. `field` is the id of the focused element. Returns
 * `{ action, suppress }` (suppress: the key's default is prevented), or null
 * when the key means nothing here.
 */
export function keyAction(event, { field = '', hasDocument = false, overviewOpen = false } = {}) {
  if (typeof event.key !== 'string') return null;
  if (TEXT_FIELDS.has(field)) {
    const action = fieldKey(field, event.key, event.shiftKey);
    return (
      action && {
        action,
        suppress: action === 'langRequestSend' || action.startsWith('mark') || action.startsWith('find'),
      }
    );
  }
  if (overviewOpen) return overviewKeyAction(event, field, hasDocument);
  const action = shortcut(event, hasDocument);
  if (action) return { action, suppress: true };
  if (hasDocument && event.key === 'Escape') return { action: 'escape', suppress: false };
  return null;
}

/** Which step of the Escape cascade applies: only the first open thing closes. */
export function escapeStep({
  peekOpen = false,
  markBoxOpen = false,
  findOpen = false,
  overlayOpen,
  zoneZoom,
  langRequestOpen,
}) {
  if (peekOpen) return 'closePeek';
  if (markBoxOpen) return 'closeMarkBox';
  if (findOpen) return 'closeFind';
  if (overlayOpen) return 'closeOverlay';
  if (zoneZoom) return 'leaveZoneZoom';
  if (langRequestOpen) return 'closeLangRequest';
  return 'closePanels';
}
