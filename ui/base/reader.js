// The reader's document state: one document at a time. Every module reads
// `reader`; only the functions below change it, each named for what happened.
const state = {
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

/** The reader's state, to read: writing a field throws (use the functions below). */
export const reader = new Proxy(state, {
  set(_, field) {
    throw new TypeError(`reader.${String(field)} changes through base/reader.js's functions`);
  },
  deleteProperty(_, field) {
    throw new TypeError(`reader.${String(field)} cannot be deleted`);
  },
});

/** The document key of a file: its name, "|", its size in bytes. */
export const documentKey = (name, size) => `${name}|${size}`;

export const hasDocument = () => state.pdfDoc !== null;
export const pageCount = () => state.pdfDoc?.numPages ?? 0;

/** `doc` (key `docId`) becomes current, at `page` and `zoom`, not yet known to be scanned spreads. */
export function enterDocument(doc, docId, { page, zoom }) {
  Object.assign(state, { pdfDoc: doc, docId, pdfPreSpread: false, currentPage: page, userZoom: zoom });
}

/** What the current document says of itself and the reader kept for it: labels, direction, crop. */
export function setBookFacts({ pageLabels, rtl, crop }) {
  Object.assign(state, { pageLabels, rtl, crop });
}

/** A copy of the whole state, for `restoreState`. */
export const snapshotState = () => ({ ...state });

/** Puts back a state `snapshotState` took (an open that failed returns to what was read before). */
export function restoreState(snapshot) {
  for (const field of Object.keys(state)) state[field] = snapshot[field];
}

/** The view now holds page n (in spread view, the spread starting at n). */
export function setCurrentPage(n) {
  state.currentPage = n;
}

/** The user's zoom on top of the fit scale. */
export function setUserZoom(zoom) {
  state.userZoom = zoom;
}

/** The fit scale the current view was fitted at. */
export function setBaseScale(scale) {
  state.baseScale = scale;
}

/** The detection's verdict: the document's pages are scanned two-page spreads, or not. */
export function setPreSpread(isPreSpread) {
  state.pdfPreSpread = isPreSpread;
}

/** The reading surface's quarter turns (0, 90, 270). */
export function setSurfaceRotation(rotation) {
  state.rotation = rotation;
}

/** The reading direction: right to left, or not. */
export function setRightToLeft(rtl) {
  state.rtl = rtl;
}

/** The margin crop in force, or null. */
export function setCrop(crop) {
  state.crop = crop;
}

/** The third enlarged in zone zoom, or null while the whole page shows. */
export function setPartZoom(zone) {
  state.partZoom = zone;
}
