// What a slip took away, to be put back: deleting a highlight or a note
// leaves a way back here, taken by Ctrl+Z or the toast's Undo, newest first.

const steps = [];
const LIMIT = 50;

/** Remembers `undo()`, the way back from what was just done. */
export function rememberUndo(undo) {
  steps.push(undo);
  if (steps.length > LIMIT) steps.shift();
}

/** Puts back what was taken last; false when nothing is left to put back. */
export function undoLast() {
  const undo = steps.pop();
  if (!undo) return false;
  undo();
  return true;
}

/** Forgets every way back (another document became current). */
export function forgetUndo() {
  steps.length = 0;
}
