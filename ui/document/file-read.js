// PDF files by their names and sizes: the size limit, the names shown.
import { displayPathOf } from '../base/path-text.js';

export const MAX_BYTES = 300 * 1024 * 1024;
/** Above this size, an open that takes long shows the file's name and size meanwhile. */
export const LARGE_FILE_MIN = 64 * 1024 * 1024;

/** The last path component as the user reads it, or "document.pdf" when it is empty. */
export function fileNameOf(path) {
  const name = displayPathOf(path).split(/[\\/]/).pop();
  return name || 'document.pdf';
}

/** A name or path ending in ".pdf", in any letter case. */
export const isPdfName = (name) => /\.pdf$/i.test(name);

/** Whole megabytes, halves rounded up, as the size texts show them. */
export const megabytes = (bytes) => Math.round(bytes / (1024 * 1024));

/**
 * Why a file from the web view's chooser is not read: 'pdfOnly', 'tooLarge',
 * or null. Judged on what the chooser says of it, before any byte is read.
 */
export function chosenFileRefusal({ name, type, size }) {
  if (!isPdfName(name) && type !== 'application/pdf') return 'pdfOnly';
  if (size > MAX_BYTES) return 'tooLarge';
  return null;
}
