// The worker each document's PDF.js runs in: PDF.js's own worker, after what
// it looks for when it loads (module imports run in order): streams that can
// be iterated with `for await` (text extraction), a native JPEG decoder, and
// the memory a range-read file is kept in.
import './stream-iteration.js';
import './native-jpeg.js';
import './file-memory.js';
import '../vendor/pdfjs/pdf.worker.min.mjs';
