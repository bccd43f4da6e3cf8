// Showing a view without animation, and rendering its neighbours ahead.
import { el } from '../base/dom.js';
import { emit } from '../base/events.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { hasDocument, pageCount, reader, setCurrentPage } from '../base/reader.js';
import { labelOf } from '../document/page-labels.js';
import { spreadActive, spreadStart } from './spread.js';
import { saveProgress } from '../store/store.js';
import { showIndicator } from './page-indicator.js';
import { renderPage, renderView } from './draw.js';
import { mountView } from './page-surface.js';

const PRERENDER_DELAY_MS = 60;

/** Gives the stage keyboard focus without scrolling it, when a document is open. */
export function focusReader() {
  if (hasDocument()) el('stage').focus({ preventScroll: true });
}

// The first picture mounted is marked once, in the frame that shows it
// (bench/first-page.mjs reads the mark).
let firstPageMarked = false;

// A drawing replaced by a newer one: no failure to report.
const cancelled = (error) => error?.name === 'RenderingCancelledException' || error?.name === 'AbortException';

// A page that could not be read says so in the reader's words; PDF.js's own
// text ("null is not an object…") stays in the log. A file that changed or went
// away under a document read range by range is what makes a page unreadable.
async function renderOrSay(n) {
  try {
    return await renderView(n);
  } catch (error) {
    if (!cancelled(error)) showToast(t('pageUnreadable', { page: labelOf(reader.pageLabels, n) }));
    throw error;
  }
}

/**
 * Shows the view holding page n without animation. False when a newer
 * generation overtook the render and nothing was mounted.
 */
export async function showPage(n) {
  emit('view-leaving', { by: 'show' });
  setCurrentPage(spreadStart(n));
  const picture = await renderOrSay(reader.currentPage);
  // Nothing: a newer show or re-layout has taken over the screen.
  if (!picture) return false;
  mountView(picture);
  emit('view-mounted', { by: 'show' });
  emit('view-settled');
  if (!firstPageMarked) {
    firstPageMarked = true;
    requestAnimationFrame(() => performance.mark('first-page'));
  }
  showIndicator();
  if (picture.dataset.unrenderable) showToast(t('pageTooComplex', { page: picture.dataset.unrenderable }));
  saveProgress();
  prerenderNeighbors();
  keysToReader();
  return true;
}

// A shown view takes the keys, unless the reader is typing in a field on
// screen (find opened while the document was still coming, a note): the
// letters typed there would otherwise turn pages or start reading aloud.
function keysToReader() {
  const active = document.activeElement;
  const typing =
    active && (active.isContentEditable || active.matches('input, textarea')) && active.getClientRects().length > 0;
  if (!typing) focusReader();
}

function neighborTargets(current, spread) {
  return spread
    ? [current + 2, current + 3, current - 1, current - 2]
    : [current + 1, current - 1, current + 2, current - 2];
}

// Each new view's rendering ahead replaces the last one's: after a jump, the
// pages around the old view are not drawn first (a scan's page takes most of a
// second to decode, and one worker draws one page at a time).
let prerenderRun = 0;

async function prerender(targets, spread, run) {
  for (const n of targets) {
    if (run !== prerenderRun) return;
    if (!hasDocument() || n < 1 || n > pageCount()) continue;
    try {
      await renderPage(n);
      if (spread) await renderView(n);
    } catch {
      // Rendering ahead is only a head start; the page renders again when shown.
    }
  }
}

/** Renders the pages around the current view ahead, in the background. */
export function prerenderNeighbors() {
  const spread = spreadActive();
  const targets = neighborTargets(reader.currentPage, spread);
  const run = ++prerenderRun;
  setTimeout(() => prerender(targets, spread, run), PRERENDER_DELAY_MS);
}
