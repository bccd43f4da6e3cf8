// Re-fitting the current view after its frame changed (one column or two, a
// turned interface).
import { reader } from '../base/reader.js';
import { bumpGeneration, computeBaseScale, showPage } from './render.js';

/** Drops renders under way and cached pictures, fits anew and shows the current page. */
export async function refit() {
  bumpGeneration();
  await computeBaseScale();
  await showPage(reader.currentPage);
}
