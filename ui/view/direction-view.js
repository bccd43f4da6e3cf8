// Switching a document's reading direction (T, the direction button),
// remembered with its progress.
import { labelIconToggle } from '../base/dom.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader, setRightToLeft } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { applyEdgeHintLabels } from '../hints/hints.js';
import { refit } from './refit.js';
import { editDocState } from '../store/store.js';
import { spreadActive } from '../surface/spread.js';

/** The direction button and the edge hints name the direction in force. */
export function applyDirectionLabel() {
  labelIconToggle('btnDirection', {
    on: reader.rtl,
    state: t(reader.rtl ? 'directionRtl' : 'directionLtr'),
    title: t('btnDirectionTitle'),
  });
  applyEdgeHintLabels();
}

/** Reads the open document the other way round from now on, and remembers it. */
export async function toggleDirection() {
  if (!hasDocument()) return;
  setRightToLeft(!reader.rtl);
  const direction = reader.rtl ? 'rtl' : 'ltr';
  editDocState((entry) => {
    entry.direction = direction;
  });
  applyDirectionLabel();
  // A spread is laid out anew; a single page looks the same either way.
  if (spreadActive()) await refit();
  showToast(t(reader.rtl ? 'switchedRtl' : 'switchedLtr'));
}
