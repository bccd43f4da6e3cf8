// Key handling of the reader: the navigation keys, taken in the capture phase
// before every other handler, and the one document-wide shortcut dispatch after them.
import { el } from '../base/dom.js';
import { closeLangRequestBox, langRequestOpen, sendLangRequest } from '../panels/lang-request-box.js';
import { closeBookmarkPanel, toggleBookmark } from '../panels/bookmarks.js';
import { isHintOverlayOpen, setHintOverlay, toggleHintOverlay } from '../hints/hints.js';
import { closeJumpBox, jumpToTypedPage, openJumpBox } from '../panels/jump-box.js';
import { pickAndOpen } from '../open/open.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { showPage } from '../surface/show.js';
import { toggleDirection } from '../view/direction-view.js';
import { toggleSpread } from '../view/spread-view.js';
import { toggleCrop } from '../view/crop-view.js';
import { turnPage } from '../turn/turn.js';
import { moveToPrimaryMonitor, moveToSecondaryMonitor } from '../window/monitors.js';
import { cycleRotation, toggleFullscreen } from '../window/rotation.js';
import { setZoom } from '../view/zoom.js';
import { toggleNight } from '../theme/night.js';
import { toggleReading } from '../speech/read-aloud.js';
import { clearPartZoom, togglePartZoom } from '../zone/zone-zoom.js';
import { goBack, goForward } from '../text/history.js';
import { closeOverview, overviewKey, overviewOpen, toggleOverview } from '../overview/overview.js';
import { copySelection, selectShownText } from '../text/selection.js';
import { closePeek, peekShown, togglePeekOfFocused } from '../peek/peek.js';
import { closeMarksPanel, toggleMarksPanel } from '../marks/mark-panel.js';
import { closeMarkBoxAndRedraw, highlightSelection, markBoxOpen, undoMarks } from '../marks/marks.js';
import { escapeStep, keyAction, readerNavFromKey, TEXT_FIELDS } from './key-map.js';
import { printShownDocument } from './print.js';
import { laterAnswer, laterCall } from '../open/later.js';

const openFind = laterCall('openFind');
const closeFind = laterCall('closeFind');
const stepFind = laterCall('stepFind');
const findOpen = laterAnswer('findOpen', false);

const report = (label) => (error) => console.error(label, error);

function navigate(action) {
  if (action === 'home') showPage(1).catch(report('show failed'));
  else if (action === 'end') showPage(pageCount()).catch(report('show failed'));
  else turnPage(action).catch(report('turn failed'));
}

/** Window key listener in the capture phase: arrows, Page Up/Down, Home, End. */
export function handleReaderNavKey(event) {
  // Over the overview the arrows move through the grid (handleShortcutKey).
  if (!hasDocument() || TEXT_FIELDS.has(event.target?.id) || overviewOpen()) return;
  const action = readerNavFromKey(event, { rtl: reader.rtl });
  if (action === 0) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  navigate(action);
}

function closePanels() {
  el('outlinePanel').classList.add('closed');
  closeBookmarkPanel();
  closeMarksPanel();
  closeJumpBox();
}

const ESCAPE_STEPS = {
  closePeek,
  closeMarkBox: closeMarkBoxAndRedraw,
  closeFind,
  closeOverlay: () => setHintOverlay(false),
  leaveZoneZoom: () => clearPartZoom(),
  closeLangRequest: closeLangRequestBox,
  closePanels,
};

// The overview opens alone: the panels, the find field and the shortcut overlay close first.
export function toggleOverviewAlone() {
  if (!overviewOpen()) {
    closePanels();
    closeFind();
    setHintOverlay(false);
  }
  return toggleOverview();
}

const overviewAction = (action) => () => overviewKey(action);

// Escape with a document open: only the first open thing closes.
function escapeCascade() {
  const step = escapeStep({
    peekOpen: peekShown(),
    findOpen: findOpen(),
    markBoxOpen: markBoxOpen(),
    overlayOpen: isHintOverlayOpen(),
    zoneZoom: reader.partZoom !== null,
    langRequestOpen: langRequestOpen(),
  });
  return ESCAPE_STEPS[step]();
}

// Shortcuts that act only on an open document.
const DOCUMENT_ACTIONS = {
  jump: () => openJumpBox(true),
  zoomReset: () => setZoom(1),
  bookmark: toggleBookmark,
  zoneTop: () => togglePartZoom('top'),
  zoneMiddle: () => togglePartZoom('middle'),
  zoneBottom: () => togglePartZoom('bottom'),
  direction: toggleDirection,
  crop: toggleCrop,
  find: openFind,
  print: printShownDocument,
  findNext: () => stepFind(1),
  findPrev: () => stepFind(-1),
  copy: copySelection,
  selectAll: selectShownText,
  back: goBack,
  forward: goForward,
  peek: togglePeekOfFocused,
  overview: toggleOverviewAlone,
  overviewLeft: overviewAction('overviewLeft'),
  overviewRight: overviewAction('overviewRight'),
  overviewUp: overviewAction('overviewUp'),
  overviewDown: overviewAction('overviewDown'),
  overviewPageUp: overviewAction('overviewPageUp'),
  overviewPageDown: overviewAction('overviewPageDown'),
  overviewHome: overviewAction('overviewHome'),
  overviewEnd: overviewAction('overviewEnd'),
  overviewChoose: overviewAction('overviewChoose'),
  overviewClose: closeOverview,
  highlight: () => highlightSelection(),
  undo: undoMarks,
  markBoxClose: closeMarkBoxAndRedraw,
  marksPanel: toggleMarksPanel,
  marksPanelClose: closeMarksPanel,
};

// These work with or without a document.
const READER_ACTIONS = {
  ...DOCUMENT_ACTIONS,
  open: pickAndOpen,
  rotate: cycleRotation,
  fullscreen: toggleFullscreen,
  primaryDisplay: moveToPrimaryMonitor,
  secondaryDisplay: moveToSecondaryMonitor,
  spread: toggleSpread,
  night: toggleNight,
  readAloud: toggleReading,
  hintOverlay: toggleHintOverlay,
  jumpGo: jumpToTypedPage,
  jumpClose: closeJumpBox,
  findClose: closeFind,
  langRequestSend: sendLangRequest,
  langRequestClose: closeLangRequestBox,
  escape: escapeCascade,
  none: () => {},
};

/**
 * Document key listener: the shortcut table. Matched shortcuts suppress the
 * key's default even when they then do nothing.
 */
export function handleShortcutKey(event) {
  const found = keyAction(event, {
    field: event.target?.id,
    hasDocument: hasDocument(),
    overviewOpen: overviewOpen(),
  });
  if (!found) return;
  if (found.suppress) event.preventDefault();
  if (found.action in DOCUMENT_ACTIONS && !hasDocument()) return;
  Promise.resolve(READER_ACTIONS[found.action]()).catch(report(`${found.action} failed`));
}
