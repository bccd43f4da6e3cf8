// The worker each document's PDF.js runs in: PDF.js's own worker, after what
// it looks for when it loads (module imports run in order; a bundle would put
// the worker's import ahead of code it inlines, hence a module of its own).
import './worker-prelude.js';
import '../vendor/pdfjs/pdf.worker.min.mjs';
