// The reader's document state: one document at a time. Modules read and write
// these fields; opening a document sets them together.
export const reader = {
  /** PDF.js document handle of the current document, or null. */
  pdfDoc: null,
  /** Document key: file name, "|", size in bytes. */
  docId: null,
  /** 1-based; in spread view the first page of the shown spread. */
  currentPage: 1,
  /** The user's zoom on top of the fit scale (0.5 to 4, 1 = fitted). */
  userZoom: 1,
  /** Fit scale: layout pixels per PDF unit at zoom 1. */
  baseScale: 1,
  /** The document's pages are scanned two-page spreads. */
  pdfPreSpread: false,
  /** Quarter turns of the reading surface: 0 upright, 90 or 270 turned. */
  rotation: 0,
  /** Printed page numbers (page labels, index n − 1 for page n; null entries fall back to positions), or null. */
  pageLabels: null,
  /** The document is read right to left: in a spread the later page lies on the left. */
  rtl: false,
  /** The margin crop in force: boxes for odd and even pages (fractions of the page), or null. */
  crop: null,
  /** The enlarged third in zone zoom ("top", "middle", "bottom"), or null while the whole page shows. */
  partZoom: null,
};

/** The document key of a file: its name, "|", its size in bytes. */
export const documentKey = (name, size) => `${name}|${size}`;

export const hasDocument = () => reader.pdfDoc !== null;
export const pageCount = () => reader.pdfDoc?.numPages ?? 0;
