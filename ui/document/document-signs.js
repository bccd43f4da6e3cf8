// Whether a file's ends show any sign of a PDF document. A damaged document
// still opens (PDF.js rebuilds its cross-reference table by indexing every
// object), but to find out that a file holds no object at all PDF.js reads
// and indexes all of it, at a gigabyte of memory a second for a large one:
// a file of zeros, as a download that set aside the whole file first leaves
// it, is refused from its ends instead.

/** How much of each end of a file is looked at. */
export const SIGNS_SPAN = 1024 * 1024;

// The digits and blanks before `obj` in an object's header (`12 0 obj`) are
// looked for no further back than this.
const HEADER_REACH = 40;

const isDigit = (code) => code >= 0x30 && code <= 0x39;
// PDF's white-space characters: NUL, tab, line feed, form feed, carriage return, space.
const isBlank = (code) =>
  code === 0x00 || code === 0x09 || code === 0x0a || code === 0x0c || code === 0x0d || code === 0x20;

// A number that goes on before its digits: a fraction (`1.7`) or a sign.
const continuesNumber = (code) => code === 0x2e || code === 0x2b || code === 0x2d;

const latin1 = new TextDecoder('latin1');

// Whether the `obj` at `at` ends an object header: number, blanks,
// generation, blanks; the number a whole one (`1.7 0 obj` is none).
function endsObjectHeader(text, at) {
  let i = at - 1;
  const stop = Math.max(0, at - HEADER_REACH);
  for (const want of [isBlank, isDigit, isBlank, isDigit]) {
    const from = i;
    while (i >= stop && want(text.charCodeAt(i))) i -= 1;
    if (i === from) return false;
  }
  if (i < 0) return true;
  if (i < stop) return false;
  return !continuesNumber(text.charCodeAt(i));
}

function hasObjectHeader(text) {
  for (let at = text.indexOf('obj'); at >= 0; at = text.indexOf('obj', at + 3)) {
    if (endsObjectHeader(text, at)) return true;
  }
  return false;
}

/** Whether `tail`, the end of a file (a Uint8Array), points to a cross-reference table (`startxref`). */
export const pointsToXref = (tail) => latin1.decode(tail).includes('startxref');

/**
 * Whether a file whose first and last `SIGNS_SPAN` bytes are `head` and
 * `tail` (Uint8Arrays; the same bytes for a small file) may be a document:
 * its tail points to a cross-reference table (`startxref`), or either end
 * holds an object.
 */
export function hasDocumentSigns(head, tail) {
  const end = latin1.decode(tail);
  return pointsToXref(tail) || hasObjectHeader(end) || hasObjectHeader(latin1.decode(head));
}
