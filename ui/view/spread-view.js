// Switching the spread view, its button, and what follows the scanned-spread verdict.
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader, setCurrentPage, setPreSpread } from '../base/reader.js';
import { refit } from './refit.js';
import { spreadActive, spreadMode, spreadStartOf } from '../surface/spread.js';
import { changeSettings } from '../store/store.js';
import { endZoneZoom } from '../zone/zone-zoom.js';

const PRE_SPREAD_TOAST_MS = 3400;

/** The label, tooltip and enabled state of the spread button. */
export function applySpreadLabel() {
  const button = el('btnSpread');
  button.disabled = reader.pdfPreSpread;
  button.title = t(reader.pdfPreSpread ? 'preSpreadBtnTitle' : 'btnSpreadTitle');
  button.textContent = t(spreadActive() ? 'dualPage' : 'singlePage');
}

/** Switches spread view on or off (D, the button); refused for scanned spreads and while turned. */
export async function toggleSpread() {
  if (reader.pdfPreSpread) {
    showToast(t('preSpreadNoSpread'));
    return;
  }
  if (reader.rotation !== 0) {
    showToast(t('spreadNoPortrait'));
    return;
  }
  endZoneZoom();
  changeSettings({ spread: !spreadMode() });
  applySpreadLabel();
  if (hasDocument()) await refit();
  showToast(t(spreadMode() ? 'switchedSpread' : 'switchedSingle'));
}

/**
 * Takes the detection's verdict for the current document. A scanned-spread
 * document shown as a spread goes back to single pages, at `resumePage` (the
 * saved page, which the spread view may have moved to the page before it).
 */
export async function applyPreSpreadVerdict(isPreSpread, resumePage) {
  const wasActive = spreadActive();
  setPreSpread(isPreSpread);
  applySpreadLabel();
  if (!isPreSpread || !spreadMode()) return;
  showToast(t('preSpreadDetected'), PRE_SPREAD_TOAST_MS);
  // Unless the reader has moved on meanwhile.
  if (wasActive && resumePage && reader.currentPage === spreadStartOf(resumePage, true)) setCurrentPage(resumePage);
  await refit();
}
