// Byte ranges of one version of a file, read through the host. Pure: the
// reads and the deliveries are passed in, so the logic runs in Node too.
//
// Each host read is a round trip through the web view's scheme handler, and
// PDF.js asks for many small ranges at once while it looks for a page (one
// per page object of a scan, a hundred for the last page of a large one):
// a few reads go out at once, and the ranges asked for meanwhile wait and go
// out together, in one read.

/**
 * Reads byte ranges [begin, end) of a `size`-byte file through
 * `readRanges([{ offset, len }, ...])`, which resolves with the bytes of all
 * of them one after another. At most `maxInFlight` reads are out at once;
 * each holds at most `maxBatch` bytes (a longer range is split). Each range is
 * delivered whole by `onData(begin, bytes)`, in the order the ranges
 * complete. The first failure (a failed read, or a reply of another length)
 * goes to `onFailure(error)`, once; nothing is delivered after it.
 */
export function createRangeReader({ size, readRanges, maxBatch, maxInFlight = 4, onData, onFailure }) {
  let failed = false;
  let inFlight = 0;
  // Pieces of ranges not yet asked for: { range, at, len }.
  const waiting = [];

  function fail(error) {
    if (failed) return;
    failed = true;
    waiting.length = 0;
    onFailure(error);
  }

  function place(pieces, reply) {
    let from = 0;
    for (const { range, at, len } of pieces) {
      range.bytes.set(reply.subarray(from, from + len), at);
      from += len;
      range.missing -= len;
      if (range.missing === 0 && !failed) onData(range.begin, range.bytes);
    }
  }

  async function read(pieces, total) {
    inFlight += 1;
    let reply;
    try {
      reply = new Uint8Array(await readRanges(pieces.map(({ range, at, len }) => ({ offset: range.begin + at, len }))));
    } catch (error) {
      fail(error);
      return;
    } finally {
      inFlight -= 1;
    }
    if (reply.byteLength !== total) {
      fail(new Error(`file ended: ${reply.byteLength} of ${total} bytes read`));
      return;
    }
    place(pieces, reply);
    pump();
  }

  function pump() {
    while (!failed && inFlight < maxInFlight && waiting.length > 0) {
      const pieces = [];
      let total = 0;
      while (waiting.length > 0 && total + waiting[0].len <= maxBatch) {
        const piece = waiting.shift();
        pieces.push(piece);
        total += piece.len;
      }
      read(pieces, total);
    }
  }

  return {
    /** Starts reading [begin, end), clipped to the file. */
    request(begin, end) {
      const stop = Math.min(end, size);
      if (failed || begin >= stop) return;
      const range = { begin, bytes: new Uint8Array(stop - begin), missing: stop - begin };
      for (let at = 0; at < range.bytes.length; at += maxBatch) {
        waiting.push({ range, at, len: Math.min(maxBatch, range.bytes.length - at) });
      }
      pump();
    },
    get failed() {
      return failed;
    },
  };
}
