// What PDF.js's worker looks for when it loads, set up before it (pdf-worker.js
// imports this module first): streams that can be iterated with `for await`
// (text extraction), a native JPEG decoder, the memory a range-read file is
// kept in, and word of images left out. Bundled on its own, so that PDF.js's worker, which stays a file
// of its own, still loads after it.
import './stream-iteration.js';
import './native-jpeg.js';
import './file-memory.js';
import './left-out-images.js';
