// The PDF.js worker's entry: streams learn async iteration before the worker's
// code loads (module imports run in order).
import './stream-iteration.js';
import '../vendor/pdfjs/pdf.worker.min.mjs';
