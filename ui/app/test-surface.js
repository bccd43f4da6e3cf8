// What the end-to-end tests and benchmarks need from inside the interface
// and cannot get as a user does (keys, pointer, the window, the DOM), in one
// place, so that they never name the interface's modules. Published as
// globalThis.lirrowTest only when WebDriver drives the page (the host runs
// with --automation, which WebKit tells the page as navigator.webdriver).
//
//   flushStore()           writes the store now; a test reads the file (or its
//                          failure) right after a change, a benchmark times the save.
//   openPath(path)         opens a document; tests start two opens in the same
//                          moment, which no user action can.
//   shownDocument()        the open document's store key and page count: what
//                          an open that raced another must agree with.
//   forgetRenderedPages()  drops the pages rendered ahead, so that the next
//                          turn's target is not cached (timed by a benchmark).
//   curlFrame(ctx, moving, width, height, t)
//                          draws one frame of the curl at progress t, alone, to time it.
//   detectPreSpread()      runs the scanned-spread detection on the open
//                          document, to time it.
//   pdfOptions             the reader's PDF.js options: tests open a file in
//                          PDF.js as the reader does, to compare decoders.
//   drawPage(n)            page n drawn as the reader draws it at its scale now
//                          ({ canvas, scale }), to compare with PDF.js's own drawing.
//   saveStoreText(text)    the page's save_data, sent in pieces as the store sends
//                          it, and savePieceBytes, the piece size: host tests and
//                          a benchmark cut a text across pieces.
//   recognitionsRun()      how many pages the host recognised (not taken from
//                          its cache) since the interface started.
//   createStore(options)   a store of its own over the real bridge, whose load and
//                          write a benchmark times without the live one's traffic.
//   drawMarks()            draws the shown pages' highlights again, and
//   renderMarksPanel()     fills the highlights panel (a promise): a benchmark times both.
//   drawnMarks()           the highlight boxes drawn now, each in its page's layer pixels
//                          with the page's size: they are painted, not elements to measure.
//   speechLog()            what reading aloud read, as it read it: the sentences
//                          with their pages and voice, pauses, stops, errors.
//   speechMarks()          the sentence's mark on screen: its pages and boxes.
//   viewLiveToldAt()       when (ms since 1970) the host was told the live view is
//                          drawn, or null: the picture of the last view goes a frame on.
//   textCompanions()       the open document's companion parses that read text
//                          for find: how many run, and how many pages they read.
import { SAVE_PIECE_BYTES, saveData } from '../base/bridge.js';
import { reader } from '../base/reader.js';
import { companionsOf, PDF_OPTIONS } from '../document/pdf-loader.js';
import { pagesReadByCompanions } from '../document/page-text.js';
import { recognitionsRunSoFar } from '../document/recognition.js';
import { openPath } from '../open/open.js';
import { viewLiveToldAt } from '../open/view-picture.js';
import { drawPage, renderScale } from '../surface/draw.js';
import { bumpGeneration, renderGeneration } from '../surface/picture-cache.js';
import { detectPreSpread } from '../view/pre-spread.js';
import { createStore, store } from '../store/store.js';
import { drawCurlFrame, rollRadius } from '../turn/curl-frame.js';
import { redrawMarks } from '../marks/marks.js';
import { drawnMarkBoxes } from '../marks/mark-layer.js';
import { renderMarksPanel } from '../marks/mark-panel.js';
import { speechLog } from '../speech/read-aloud.js';
import { shownMarks } from '../speech/sentence-mark.js';

const surface = Object.freeze({
  flushStore: () => store.flush(),
  openPath: (path) => openPath(path),
  shownDocument: () => ({ key: reader.docId, pages: reader.pdfDoc?.numPages ?? null }),
  forgetRenderedPages: () => bumpGeneration(),
  curlFrame: (ctx, moving, width, height, t) => drawCurlFrame(ctx, moving, width, height, t, rollRadius(width)),
  detectPreSpread: () => detectPreSpread(reader.pdfDoc),
  pdfOptions: PDF_OPTIONS,
  async drawPage(n) {
    const scale = renderScale();
    return { canvas: await drawPage(reader.pdfDoc, n, scale, renderGeneration()), scale };
  },
  saveStoreText: (text) => saveData(text),
  savePieceBytes: SAVE_PIECE_BYTES,
  createStore: (options) => createStore(options),
  drawMarks: () => redrawMarks(),
  renderMarksPanel: () => renderMarksPanel(),
  drawnMarks: () => drawnMarkBoxes(),
  speechLog: () => speechLog(),
  speechMarks: () => shownMarks(),
  recognitionsRun: () => recognitionsRunSoFar(),
  viewLiveToldAt: () => viewLiveToldAt(),
  textCompanions: () =>
    reader.pdfDoc && { running: companionsOf(reader.pdfDoc), pagesRead: pagesReadByCompanions(reader.pdfDoc) },
});

if (navigator.webdriver) globalThis.lirrowTest = surface;
