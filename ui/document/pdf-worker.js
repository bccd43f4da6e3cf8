// The worker each document's PDF.js runs in: PDF.js's own worker, after what
// it looks for when it loads (module imports run in order): streams that can
// be iterated with `for await` (text extraction), a native JPEG decoder,
// the memory a range-read file is kept in, and word of images left out.
import './stream-iteration.js';
import './native-jpeg.js';
import './file-memory.js';
import './left-out-images.js';
import '../vendor/pdfjs/pdf.worker.min.mjs';
