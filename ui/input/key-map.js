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

/**
 * The navigation a key asks for: "home", "end", +1 (forward), −1 (back), or 0.
 * Matched on the key value or the physical key code; Shift makes no difference,
 * Ctrl, Alt and Meta leave the key to others.
 */
export function readerNavFromKey({ key, code, ctrlKey, altKey, metaKey }) {
  if (ctrlKey || altKey || metaKey) return 0;
  return NAV_KEYS.get(key) ?? NAV_KEYS.get(code) ?? 0;
}

// Letter shortcuts, matched on the character produced, in either case.
const LETTERS = new Map([
  ['d', 'spread'],
  ['u', 'zoneTop'],
  ['m', 'zoneMiddle'],
  ['l', 'zoneBottom'],
  ['r', 'rotate'],
]);

// Ctrl with a digit, on the main row or the keypad.
const CTRL_DIGITS = new Map([
  ['0', 'zoomReset'],
  ['1', 'primaryDisplay'],
  ['2', 'secondaryDisplay'],
]);

/**
 * The shortcut a key asks for, tested in a fixed order: F11 "fullscreen"
 * with any modifiers, Ctrl+O "open", Ctrl+0 "zoomReset", Ctrl+1
 * "primaryDisplay", Ctrl+2 "secondaryDisplay", the letters D, U, M, L, R
 * without Ctrl or Alt, then Escape "escape". Null for any other key.
 */
export function shortcutFromKey({ key, ctrlKey, altKey }) {
  if (typeof key !== 'string') return null;
  if (key === 'F11') return 'fullscreen';
  if (ctrlKey) {
    if (key.toLowerCase() === 'o') return 'open';
    return CTRL_DIGITS.get(key) ?? null;
  }
  if (!altKey && LETTERS.has(key.toLowerCase())) return LETTERS.get(key.toLowerCase());
  if (key === 'Escape') return 'escape';
  return null;
}
