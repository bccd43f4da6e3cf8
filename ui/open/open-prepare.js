// The first half of opening a file: it is looked at, read and parsed, and
// nothing shows yet; and a range-read file parsed again (file-refresh.js).
// Its few imports load early (launch-start.js), so the launch document is
// parsed while the rest of the interface still loads.
import { pdfFileInfo } from '../base/bridge.js';
import { markFirst } from '../base/first-steps.js';
import { labelled } from '../base/starting.js';
import { fileNameOf, MAX_BYTES } from '../document/file-read.js';
import { mayBeDocument, pdfSourceOf } from '../document/file-source.js';
import { adoptDocument, isPasswordProtected, openPdfDocument, PDFDataRangeTransport } from '../document/pdf-loader.js';
import { rememberFileOf } from '../document/doc-files.js';
import { loadLater } from './later.js';

// Documents read range by range (none that needed a password): the file and
// version they were opened from, and the transport reading for them now.
const rangeRead = new WeakMap();

// Makes the password box's session for a document (password-box.js). The
// interface hands it in once it is labelled; a launch document that needs a
// password waits for it.
// The password box comes with the later parts (later.js), here if a document
// needs it before they came; it asks only once the interface is labelled.
async function passwordSessionFor(name) {
  await labelled;
  const { passwordSession } = await loadLater();
  return passwordSession(name);
}

// A parse that has not ended after this long, not counting the time a
// password is asked for, is given up: a file built to keep PDF.js parsing
// (and growing) would otherwise hold the open for ever.
export const PARSE_BOUND_MS = 30_000;

/** The failure of a parse given up after PARSE_BOUND_MS. */
function parseTooLong() {
  const error = new Error(`not parsed within ${PARSE_BOUND_MS} ms`);
  error.name = 'ParseTooLong';
  return error;
}

/**
 * Parses `source` (bytes, or a range transport) of the file `name`: `{ doc }`,
 * or `{ error }`. `lost` aborts when the file went away or changed underneath.
 * `state.asking` is true while a password is asked for.
 */
export async function parse(source, lost, name, state = {}) {
  const overtime = new AbortController();
  let timer = null;
  const runClock = () => {
    timer = setTimeout(() => overtime.abort(parseTooLong()), PARSE_BOUND_MS);
  };
  let session = null;
  const onPassword = async (reason) => {
    clearTimeout(timer);
    state.asking = true;
    session ??= await passwordSessionFor(name);
    try {
      return await session.ask(reason);
    } finally {
      state.asking = false;
      runClock();
    }
  };
  runClock();
  try {
    const signal = lost ? AbortSignal.any([lost, overtime.signal]) : overtime.signal;
    const doc = await openPdfDocument(source, { signal, onPassword });
    // The latest parse, for the opening benchmark.
    performance.clearMarks('document-parsed');
    performance.mark('document-parsed');
    return { doc };
  } catch (error) {
    return { error: overtime.signal.aborted ? overtime.signal.reason : error };
  } finally {
    clearTimeout(timer);
    session?.end();
  }
}

/**
 * Starts opening the file at `path`. Returns the open in progress:
 * `parsing` resolves with `{ doc }`, `{ error }` (a file that cannot be a
 * document among them) or `{ refused: "tooLarge" |
 * "unreadable" }`; `lost` aborts, and `onLost()` (set by whoever shows the
 * document) hears, when the file goes away or changes after the first read;
 * `asking` is true while a password is asked for.
 */
export function prepareOpen(path) {
  const lost = new AbortController();
  const prepared = { path, name: fileNameOf(path), size: undefined, lost: lost.signal, onLost: null, asking: false };
  const onLost = (error) => {
    console.warn('file lost', path, error);
    lost.abort(error);
    prepared.onLost?.();
  };
  prepared.parsing = (async () => {
    markFirst('document-requested');
    try {
      const info = await pdfFileInfo(path);
      markFirst('file-looked-up');
      prepared.size = info.size;
      if (info.size > MAX_BYTES) return { refused: 'tooLarge' };
      if (!(await mayBeDocument(path, info)))
        return { error: new Error('no cross-reference table or object near either end') };
      const source = await pdfSourceOf(path, info, onLost);
      const outcome = await parse(source, lost.signal, prepared.name, prepared);
      if (outcome.doc) rememberFileOf(outcome.doc, path, info);
      if (outcome.doc && source instanceof PDFDataRangeTransport && !isPasswordProtected(outcome.doc)) {
        rangeRead.set(outcome.doc, { path, info, onLost, lost: lost.signal, source });
      }
      return outcome;
    } catch (error) {
      console.error('open failed', error);
      return { refused: 'unreadable' };
    }
  })();
  return prepared;
}

/** The bytes read so far for `doc`'s current parse; 0 for a document read whole. */
export const rangeBytesRead = (doc) => rangeRead.get(doc)?.source.bytesRead ?? 0;

/**
 * Parses the file of the range-read `doc` again, the version it was opened
 * from, in a worker of its own: `{ fresh, source }` for `takeOver`, or null.
 */
export async function parseAgain(doc) {
  const file = rangeRead.get(doc);
  if (!file || file.lost.aborted) return null;
  const source = await pdfSourceOf(file.path, file.info, file.onLost);
  try {
    return { fresh: await openPdfDocument(source, { signal: file.lost }), source };
  } catch (error) {
    console.warn('parsing again failed', error);
    return null;
  }
}

/** `doc` goes on with the parse `parseAgain` made of it. */
export function takeOver(doc, { fresh, source }) {
  rangeRead.get(doc).source = source;
  adoptDocument(doc, fresh);
}
