// How far a range-read file is read for each of PDF.js's requests. PDF.js
// parses an object again from its start after each missing piece of it, so
// one large object (300,000 page labels inline in the catalog: 9 MB) read a
// chunk at a time costs a parse per chunk, 144 of them, and gigabytes of
// garbage. A request for one chunk that starts where the previous read
// ended is such a walk: each one reads twice as far as the one before, and
// the object is parsed a few times instead. Longer requests (a page's image
// stream, whose length PDF.js knows) read what they ask, so reading a scan
// page after page reads no further ahead.

/**
 * For a `size`-byte file read in chunks of `chunkSize`: a function that takes
 * a request [begin, end) (begin on a chunk's start) and returns where its
 * read ends, on a chunk's end or the file's end; a walk reads at most
 * `maxSpan` bytes (a multiple of `chunkSize`).
 */
export function createReadAhead({ size, chunkSize, maxSpan }) {
  let lastEnd = -1;
  let walkSpan = chunkSize;
  return (begin, end) => {
    const asked = end - begin;
    const walking = asked <= chunkSize && begin === lastEnd;
    walkSpan = walking ? Math.min(maxSpan, walkSpan * 2) : chunkSize;
    const span = walking ? walkSpan : asked;
    const stop = Math.min(size, begin + Math.ceil(span / chunkSize) * chunkSize);
    lastEnd = stop;
    return stop;
  };
}
