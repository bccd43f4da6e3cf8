// Highlights and notes of the open document: H or a colour of the bar by a
// selection highlights it, a handle opens a highlight's box (note, colour,
// delete), Ctrl+Z or the toast's Undo puts back a deleted highlight or note.
// The records live in the store (mark-store.js), the drawing follows each
// view's text layers (mark-layer.js).
import { showToastWithAction, showToast } from '../base/messages.js';
import { hasDocument, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { changeSettings, store } from '../store/store.js';
import { clearPageSelection } from '../text/selection.js';
import { onTextLayersBuilt, shownTextLayers } from '../text/text-layer.js';
import { clearMarkLayers, drawMarks } from './mark-layer.js';
import { closeMarkBox, hideColourBar, markBoxFor, openMarkBox, showColourBar } from './mark-popups.js';
import { DEFAULT_MARK_COLOUR, MARK_COLOURS, makeMark } from './mark-record.js';
import { marksPanelOpen, renderMarksPanel } from './mark-panel.js';
import { pageSelectionRange, selectionParts, shownTextQuads } from './mark-selection.js';
import { refindMarks } from './mark-anchoring.js';
import {
  addMarks,
  changeMark,
  documentMarks,
  markById,
  marksOnPages,
  removeMark,
  replaceMarks,
  setAsideBrokenMarks,
} from './mark-store.js';
import { forgetUndo, rememberUndo, undoLast } from './mark-undo.js';

/** The colour H uses: the one picked last. */
const defaultMarkColour = () =>
  MARK_COLOURS.includes(store.data.settings.markColour) ? store.data.settings.markColour : DEFAULT_MARK_COLOUR;

const newId = () => `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;

// Highlights found again in a new version of the file whose page's text is
// on screen now take their quads from it, as a fresh selection would.
// Whether any changed.
function settleAnchors(marks) {
  let settled = false;
  for (const mark of marks) {
    if (!mark.anchor) continue;
    const quads = shownTextQuads(mark.page, mark.anchor.start, mark.anchor.end);
    if (!quads?.length) continue;
    changeMark(mark.id, (record) => {
      record.quads = quads;
      delete record.anchor;
    });
    settled = true;
  }
  return settled;
}

/** Draws the open document's highlights on the shown pages again. */
export function redrawMarks() {
  const pages = shownTextLayers().map((layer) => layer.n);
  let marks = marksOnPages(pages);
  if (settleAnchors(marks)) marks = marksOnPages(pages);
  drawMarks(marks, chooseMark);
}

function marksChanged() {
  redrawMarks();
  if (marksPanelOpen()) renderMarksPanel();
}

/**
 * Highlights the selection of the page's text in `colour`: one highlight a
 * page it covers. A selection that holds no text says so.
 */
export function highlightSelection(colour = defaultMarkColour()) {
  hideColourBar();
  const range = pageSelectionRange();
  if (!range) {
    showToast(t('markSelectFirst'));
    return;
  }
  const parts = selectionParts(range);
  if (parts.length === 0) {
    showToast(t('markNoText'));
    return;
  }
  const now = Date.now();
  const passage = parts.length > 1 ? newId() : null;
  const records = parts.map((part) => ({
    ...makeMark({ id: newId(), colour, now, ...part }),
    ...(passage ? { passage } : {}),
  }));
  addMarks(records);
  clearPageSelection();
  marksChanged();
}

function pickColour(colour) {
  changeSettings({ markColour: colour });
  highlightSelection(colour);
}

function deleteMark(id) {
  const removed = removeMark(id);
  closeMarkBox();
  if (!removed) return;
  const putBack = () => {
    addMarks([removed]);
    marksChanged();
  };
  rememberUndo(putBack);
  marksChanged();
  showToastWithAction(t('markDeleted'), t('undo'), undoMarks);
}

function deleteNote(id) {
  const mark = markById(id);
  if (!mark || mark.note === '') return;
  const note = mark.note;
  changeMark(id, (record) => {
    record.note = '';
  });
  closeMarkBox();
  rememberUndo(() => {
    changeMark(id, (record) => {
      record.note = note;
    });
    marksChanged();
  });
  marksChanged();
  showToastWithAction(t('noteDeleted'), t('undo'), undoMarks);
}

/** Ctrl+Z and the toast's Undo: puts back the highlight or note deleted last. */
export function undoMarks() {
  if (undoLast()) showToast(t('markPutBack'));
}

/** Opens the box of the highlight `id` beside `anchor` (an element on screen). */
function chooseMark(id, anchor) {
  const mark = markById(id);
  if (!mark) return;
  const rect = anchor.getBoundingClientRect();
  openMarkBox(
    mark,
    { x: rect.right + 6, y: rect.bottom + 6 },
    {
      onNote: (text) => {
        changeMark(id, (record) => {
          record.note = text;
        });
        if (marksPanelOpen()) renderMarksPanel();
      },
      onColour: (colour) => {
        changeMark(id, (record) => {
          record.colour = colour;
        });
        changeSettings({ markColour: colour });
        marksChanged();
        // Opened again by its handle as drawn anew, which comes a task after the tints.
        setTimeout(() => {
          const drawn = document.querySelector(`.mark-handle[data-mark="${CSS.escape(id)}"]`);
          if (drawn) chooseMark(id, drawn);
        }, 0);
      },
      onDeleteNote: () => deleteNote(id),
      onDelete: () => deleteMark(id),
    },
  );
}

/** Closes the highlight's box; its note's handle shows the note as it now is. */
export function closeMarkBoxAndRedraw() {
  if (markBoxFor() === null) return;
  closeMarkBox();
  redrawMarks();
}

export const markBoxOpen = () => markBoxFor() !== null;

// The colour bar comes by a selection once the pointer lets go of it.
function onPointerUp(event) {
  if (event.button !== 0 || !hasDocument()) return;
  setTimeout(() => {
    const range = pageSelectionRange();
    if (!range) {
      hideColourBar();
      return;
    }
    const boxes = range.getClientRects();
    const last = boxes[boxes.length - 1];
    if (last) showColourBar({ x: last.right, y: last.bottom + 6 }, pickColour);
  }, 0);
}

function onSelectionChange() {
  if (!pageSelectionRange()) hideColourBar();
}

/** A view leaves: its highlights and popups go with it. */
export function marksLeave() {
  hideColourBar();
  closeMarkBox();
  clearMarkLayers();
}

/** Another document became current. */
export function marksForDocument() {
  forgetUndo();
  setAsideBrokenMarks();
  marksChanged();
}

/** A new version of the file on screen became current: its highlights are found again in it. */
export async function marksForChangedDocument() {
  marksForDocument();
  const doc = reader.pdfDoc;
  const marks = documentMarks();
  if (!doc || marks.length === 0) return;
  try {
    const refound = await refindMarks(doc, marks);
    if (reader.pdfDoc !== doc) return;
    replaceMarks(refound);
    marksChanged();
  } catch (error) {
    console.error('finding the highlights again failed', error);
  }
}

export function bindMarks() {
  onTextLayersBuilt(redrawMarks);
  window.addEventListener('mouseup', onPointerUp);
  document.addEventListener('selectionchange', onSelectionChange);
}
