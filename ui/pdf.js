// PDF.js, loaded from the built-in assets. The worker starts as soon as this
// module loads, so it is ready by the time the first document arrives.
import { getDocument, GlobalWorkerOptions, PDFWorker } from './vendor/pdfjs/pdf.min.mjs';

GlobalWorkerOptions.workerSrc = './vendor/pdfjs/pdf.worker.min.mjs';

export const PDF_OPTIONS = Object.freeze({
  cMapUrl: './vendor/pdfjs/cmaps/',
  cMapPacked: true,
  standardFontDataUrl: './vendor/pdfjs/standard_fonts/',
  wasmUrl: './vendor/pdfjs/wasm/',
});

// One worker for every document: destroying a document leaves it running.
const worker = new PDFWorker({ name: 'lirrow' });

/** Parses a document from its bytes (the buffer is handed to the worker). */
export function openPdfDocument(bytes) {
  return getDocument({ data: bytes, ...PDF_OPTIONS, worker }).promise;
}
