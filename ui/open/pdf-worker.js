// The worker each document's PDF.js runs in: PDF.js's own worker, with a
// native JPEG decoder installed before it loads (it looks for one then).
import './native-jpeg.js';
import '../vendor/pdfjs/pdf.worker.min.mjs';
