// The memory PDF.js keeps a range-read file in: one array of the file's whole
// length, of which only the parts read are ever written.
//
// A plain typed array of that size is only backed by memory where it is
// written while the process has never freed a large array. Once a document's
// worker has ended, JavaScriptCore hands out its freed memory again for the
// next large array and clears all of it first: the next range-read document
// then held its file's whole size from its first page (150 MiB for a 150 MB
// scan opened second). A WebAssembly memory is always fresh from the system,
// is backed only where written, and goes back when its worker ends.
// The PDF.js worker's ChunkedStream allocates through `chunkedFileBytes`,
// by the global below (the build patches it in: host/resources/stage-assets.cmake).

const WASM_PAGE = 64 * 1024;

/** A zeroed byte array of `length`, backed by memory only where it is written. */
export function chunkedFileBytes(length, Memory = globalThis.WebAssembly?.Memory) {
  if (Memory && length > 0) {
    try {
      const memory = new Memory({ initial: Math.ceil(length / WASM_PAGE) });
      return new Uint8Array(memory.buffer, 0, length);
    } catch {
      // Too large for a WebAssembly memory, or none to be had: a plain array.
    }
  }
  return new Uint8Array(length);
}

globalThis.lirrowChunkedFileBytes = chunkedFileBytes;
