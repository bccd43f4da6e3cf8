// How a PDF file reaches PDF.js: a small file whole, a larger one range by
// range as PDF.js asks for it, so page 1 of a large scan needs only the
// cross-reference data and page 1's objects. Every read names the version
// of the file that was opened: a file changed or removed meanwhile fails the
// read instead of mixing two files.
import { readPdfRanges } from '../base/bridge.js';
import { markFirst } from '../base/first-steps.js';
import { hasDocumentSigns, pointsToXref, SIGNS_SPAN } from './document-signs.js';
import { PDFDataRangeTransport, RANGE_CHUNK_SIZE } from './pdf-loader.js';
import { createRangeReader } from './range-reader.js';
import { createReadAhead } from './read-ahead.js';

/** Files up to this size are read whole: one read costs less than PDF.js's round trips. */
const WHOLE_READ_MAX = 1024 * 1024;
/** The most one host read returns (the host's own cap is larger). */
const READ_BATCH_MAX = 4 * 1024 * 1024;
/** The end of a file looked at first for a document's signs: within what its last MiB shows. */
const QUICK_TAIL = 64 * 1024;
/** The furthest one request of PDF.js's is read ahead (read-ahead.js). */
const READ_AHEAD_MAX = 8 * 1024 * 1024;

class HostRangeTransport extends PDFDataRangeTransport {
  #reader;
  #readAhead;
  /** The bytes handed to PDF.js so far. */
  bytesRead = 0;

  constructor(read, size, onLost) {
    super(size, null);
    this.#reader = createRangeReader({
      size,
      readRanges: read,
      maxBatch: READ_BATCH_MAX,
      onData: (begin, bytes) => {
        this.bytesRead += bytes.length;
        this.onDataRange(begin, bytes);
      },
      onFailure: onLost,
    });
    this.#readAhead = createReadAhead({ size, chunkSize: RANGE_CHUNK_SIZE, maxSpan: READ_AHEAD_MAX });
  }

  // PDF.js takes more than it asked for, delivered for the same begin.
  requestDataRange(begin, end) {
    this.#reader.request(begin, this.#readAhead(begin, end));
  }
}

/**
 * What PDF.js opens for the file at `path` of `{ size, version }`: its bytes,
 * or a range transport. `onLost(error)` hears once when a later read fails.
 */
export async function pdfSourceOf(path, { size, version }, onLost) {
  const read = async (ranges) => {
    const reply = await readPdfRanges(path, ranges, version);
    markFirst('first-bytes');
    return reply;
  };
  if (size > WHOLE_READ_MAX) return new HostRangeTransport(read, size, onLost);
  return readWhole(read, size);
}

/**
 * Whether the file at `path` of `{ size, version }` may be a document, from
 * its ends (document-signs.js). A small file is read whole anyway, and PDF.js
 * finds out as fast itself (a megabyte of zeros is refused in 0.2 s): only a
 * file read range by range is looked at. A sound document points to its
 * cross-reference table in its last few kilobytes, so its ends are read
 * whole only when those do not.
 */
export async function mayBeDocument(path, { size, version }) {
  if (size <= WHOLE_READ_MAX) return true;
  const read = async (ranges) => new Uint8Array(await readPdfRanges(path, ranges, version));
  const quickAt = Math.max(0, size - QUICK_TAIL);
  if (pointsToXref(await read([{ offset: quickAt, len: size - quickAt }]))) return true;
  const tailAt = Math.max(0, size - SIGNS_SPAN);
  const reply = await read([
    { offset: 0, len: SIGNS_SPAN },
    { offset: tailAt, len: size - tailAt },
  ]);
  return hasDocumentSigns(reply.subarray(0, SIGNS_SPAN), reply.subarray(SIGNS_SPAN));
}

function readWhole(read, size) {
  if (size === 0) return new Uint8Array(0);
  return new Promise((resolve, reject) => {
    createRangeReader({
      size,
      readRanges: read,
      maxBatch: READ_BATCH_MAX,
      onData: (_, bytes) => resolve(bytes),
      onFailure: reject,
    }).request(0, size);
  });
}
