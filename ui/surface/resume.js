// Where a reopened document resumes.
import { clampZoom } from './layout.js';

/**
 * The saved page if it lies in the document, else 1; the saved zoom unless
 * absent or zero, brought within the zoom limits (a hand-edited or damaged
 * store may hold anything).
 */
export function restoredPosition(saved, numPages) {
  const page = Number.isInteger(saved?.page) && saved.page >= 1 && saved.page <= numPages ? saved.page : 1;
  const zoom = typeof saved?.zoom === 'number' && saved.zoom !== 0 ? clampZoom(saved.zoom) : 1;
  return { page, zoom };
}
