// PDF.js, loaded from the built-in assets. The worker starts as soon as this
// module loads, so it is ready by the time the first document arrives.
import { getDocument, GlobalWorkerOptions, PDFWorker } from './vendor/pdfjs/pdf.min.mjs';

GlobalWorkerOptions.workerSrc = './vendor/pdfjs/pdf.worker.min.mjs';

/** 100 megapixels: a 1,200 dpi scan of an A4 page has 140; 600 dpi of A3, 70. */
export const MAX_IMAGE_PIXELS = 100_000_000;

// Absolute, because the worker resolves them against its own address: the image
// decoders' JavaScript fallbacks are imported there.
const vendorUrl = (folder) => new URL(`./vendor/pdfjs/${folder}/`, import.meta.url).href;

export const PDF_OPTIONS = Object.freeze({
  cMapUrl: vendorUrl('cmaps'),
  cMapPacked: true,
  standardFontDataUrl: vendorUrl('standard_fonts'),
  wasmUrl: vendorUrl('wasm'),
  // A document's code never runs: PostScript functions are interpreted, not compiled.
  isEvalSupported: false,
  // Larger images are left out of the page: decoding one would take gigabytes.
  maxImageSize: MAX_IMAGE_PIXELS,
});

// One worker for every document: destroying a document leaves it running.
const worker = new PDFWorker({ name: 'lirrow' });

/** Parses a document from its bytes (the buffer is handed to the worker). */
export function openPdfDocument(bytes) {
  return getDocument({ data: bytes, ...PDF_OPTIONS, worker }).promise;
}
