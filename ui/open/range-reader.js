// Byte ranges of one version of a file, read through the host. Pure: the
// reads and the deliveries are passed in, so the logic runs in Node too.

/**
 * Reads byte ranges [begin, end) of a `size`-byte file through
 * `readChunk(offset, len)` (resolving with bytes), in reads of at most
 * `maxChunk`; a short read is followed by a read for the rest. Each range is
 * delivered whole by `onData(begin, bytes)`, in the order the ranges
 * complete. The first failure (a failed read, or the file ending early) goes
 * to `onFailure(error)`, once; nothing is delivered after it.
 */
export function createRangeReader({ size, readChunk, maxChunk, onData, onFailure }) {
  let failed = false;

  async function readRange(begin, end) {
    const bytes = new Uint8Array(end - begin);
    let filled = 0;
    while (filled < bytes.length) {
      const len = Math.min(maxChunk, bytes.length - filled);
      const piece = new Uint8Array(await readChunk(begin + filled, len));
      if (piece.byteLength === 0) throw new Error(`file ended at ${begin + filled} of ${size} bytes`);
      // A reply longer than asked would overrun the next piece's place.
      const taken = Math.min(piece.byteLength, len);
      bytes.set(piece.subarray(0, taken), filled);
      filled += taken;
    }
    return bytes;
  }

  function fail(error) {
    if (failed) return;
    failed = true;
    onFailure(error);
  }

  return {
    /** Starts reading [begin, end), clipped to the file. */
    request(begin, end) {
      const stop = Math.min(end, size);
      if (failed || begin >= stop) return;
      readRange(begin, stop).then((bytes) => {
        if (!failed) onData(begin, bytes);
      }, fail);
    },
    get failed() {
      return failed;
    },
  };
}
