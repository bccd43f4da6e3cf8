// Key handling of the reader: the navigation keys, taken in the capture phase
// before every other handler, and the shortcut table after them.
import { hasDocument, pageCount } from '../reader.js';
import { showPage } from '../render.js';
import { toggleSpread } from '../spread-view.js';
import { turnPage } from '../turn/turn.js';
import { setZoom } from '../zoom.js';
import { moveToPrimaryMonitor, moveToSecondaryMonitor } from '../window/monitors.js';
import { cycleRotation, toggleFullscreen } from '../window/rotation.js';
import { clearPartZoom, togglePartZoom } from '../zone-zoom.js';
import { readerNavFromKey, shortcutFromKey } from './key-map.js';

// Fields in which the arrows and Home/End keep their usual meaning.
const TEXT_FIELDS = new Set(['jumpInput', 'langRequestInput', 'langRequestNote']);

const report = (label) => (error) => console.error(label, error);

function navigate(action) {
  if (action === 'home') showPage(1).catch(report('show failed'));
  else if (action === 'end') showPage(pageCount()).catch(report('show failed'));
  else turnPage(action).catch(report('turn failed'));
}

/** Window key listener in the capture phase: arrows, Page Up/Down, Home, End. */
export function handleReaderNavKey(event) {
  if (!hasDocument() || TEXT_FIELDS.has(event.target?.id)) return;
  const action = readerNavFromKey(event);
  if (action === 0) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  navigate(action);
}

// Shortcuts that act only on an open document.
const DOCUMENT_SHORTCUTS = {
  zoomReset: () => setZoom(1),
  zoneTop: () => togglePartZoom('top'),
  zoneMiddle: () => togglePartZoom('middle'),
  zoneBottom: () => togglePartZoom('bottom'),
};

/**
 * Document key listener: the shortcut table. `open` is the open-file action.
 * Matched shortcuts suppress the key's default even when they then do nothing.
 */
export function createShortcutHandler({ open }) {
  const actions = {
    open,
    spread: toggleSpread,
    rotate: cycleRotation,
    fullscreen: toggleFullscreen,
    primaryDisplay: moveToPrimaryMonitor,
    secondaryDisplay: moveToSecondaryMonitor,
    ...DOCUMENT_SHORTCUTS,
  };
  return (event) => {
    if (TEXT_FIELDS.has(event.target?.id)) return;
    const shortcut = shortcutFromKey(event);
    if (!shortcut) return;
    if (shortcut === 'escape') {
      if (hasDocument()) clearPartZoom().catch(report('zone zoom failed'));
      return;
    }
    event.preventDefault();
    if (shortcut in DOCUMENT_SHORTCUTS && !hasDocument()) return;
    Promise.resolve(actions[shortcut]()).catch(report(`${shortcut} failed`));
  };
}
