// The open document's highlights in the store: read, added, changed and
// taken out only here, through the store's own functions, in the document's
// progress entry (`highlights`; what cannot be read lies in `highlightsAside`).
import { docState, editDocState } from '../store/store.js';
import { isMarkRecord, marksInOrder, setAsideBroken } from './mark-record.js';

/** The open document's sound highlights, in reading order. */
export const documentMarks = () => marksInOrder(docState());

/** The open document's sound highlights on `pages` (page numbers), in reading order. */
export const marksOnPages = (pages) => marksInOrder(docState(), new Set(pages));

/** The highlight `id` of the open document, or null. */
export const markById = (id) => documentMarks().find((mark) => mark.id === id) ?? null;

/** Sets aside what the open document's entry holds that cannot be read as highlights. */
export function setAsideBrokenMarks() {
  const entry = docState();
  if (entry && setAsideBroken(entry)) {
    console.warn('highlights that could not be read were set aside');
    editDocState(() => {});
  }
}

function listOf(entry) {
  if (!Array.isArray(entry.highlights)) entry.highlights = [];
  return entry.highlights;
}

/** Adds sound `records` to the open document; false with none open. */
export const addMarks = (records) =>
  editDocState((entry) => {
    listOf(entry).push(...records.filter(isMarkRecord));
  });

/** Changes the highlight `id` through `edit(record)`, its change time `now`; the record, or null. */
export function changeMark(id, edit, now = Date.now()) {
  let changed = null;
  editDocState((entry) => {
    const record = listOf(entry).find((mark) => isMarkRecord(mark) && mark.id === id);
    if (!record) return;
    edit(record);
    record.changed = now;
    changed = record;
  });
  return changed;
}

/**
 * Puts `records` in place of the records of the same ids (as they lie in a
 * new version of the file), none other touched.
 */
export const replaceMarks = (records) =>
  editDocState((entry) => {
    const byId = new Map(records.map((record) => [record.id, record]));
    entry.highlights = listOf(entry).map((mark) => (isMarkRecord(mark) && byId.get(mark.id)) || mark);
  });

/** Takes the highlight `id` out of the open document; the record taken, or null. */
export function removeMark(id) {
  let removed = null;
  editDocState((entry) => {
    const list = listOf(entry);
    const at = list.findIndex((mark) => isMarkRecord(mark) && mark.id === id);
    if (at >= 0) [removed] = list.splice(at, 1);
  });
  return removed;
}
