// Reading a PDF file's bytes from the host: small files through the web view's
// file URL, large ones (or when that fetch fails) in ranged reads.
import { fileUrl, readPdfChunk } from './bridge.js';
import { displayPathOf } from './path-text.js';

export const MAX_BYTES = 300 * 1024 * 1024;
export const INLINE_OPEN_MAX = 64 * 1024 * 1024;
export const PDF_CHUNK_SIZE = 16 * 1024 * 1024;

/** The last path component as the user reads it, or "document.pdf" when it is empty. */
export function fileNameOf(path) {
  const name = displayPathOf(path).split(/[\\/]/).pop();
  return name || 'document.pdf';
}

/** A name or path ending in ".pdf", in any letter case. */
export const isPdfName = (name) => /\.pdf$/i.test(name);

/** Whole megabytes, halves rounded up, as the size texts show them. */
export const megabytes = (bytes) => Math.round(bytes / (1024 * 1024));

/**
 * Reads `size` bytes into one buffer allocated up front, in chunks of at most
 * PDF_CHUNK_SIZE; a short chunk is followed by a call for the rest.
 */
export async function readPdfBytesChunked(path, size, readChunk = readPdfChunk) {
  const buffer = new Uint8Array(size);
  let offset = 0;
  while (offset < size) {
    const len = Math.min(PDF_CHUNK_SIZE, size - offset);
    const chunk = new Uint8Array(await readChunk(path, offset, len));
    if (chunk.byteLength === 0) throw new Error(`read_pdf_chunk: empty read at ${offset}`);
    // Never trust a chunk to respect len: a longer one would overrun the next slot.
    buffer.set(chunk.subarray(0, len), offset);
    offset += Math.min(chunk.byteLength, len);
  }
  return buffer;
}

async function fetchWhole(path) {
  const response = await fetch(fileUrl(path));
  if (!response.ok) throw new Error(`fetch pdf failed: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/** The file's bytes; the file URL first for files up to INLINE_OPEN_MAX. */
export async function loadPdfBytes(path, size, { fetchFile = fetchWhole, readChunk = readPdfChunk } = {}) {
  if (size <= INLINE_OPEN_MAX) {
    try {
      return await fetchFile(path);
    } catch (error) {
      console.warn('asset fetch failed, fallback to chunked read', error);
    }
  }
  return readPdfBytesChunked(path, size, readChunk);
}
