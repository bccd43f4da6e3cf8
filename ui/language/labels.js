// The labels the interface sets from its state, refreshed at start-up and
// after every change of language, after the marked elements are labelled.
import { applyI18n } from './i18n.js';
import { applyDirectionLabel } from '../spread/direction-view.js';
import { applySpreadLabel } from '../spread/spread-view.js';
import { applyCropLabel } from '../pages/crop-view.js';
import { applyTurnStyleLabel } from '../turn/turn-style.js';
import { refreshMonitorButton } from '../window/monitors.js';
import { applyRotateLabel } from '../window/rotation.js';
import { updateZoomLabel } from '../pages/zoom.js';

export function refreshDynamicLabels() {
  applyI18n();
  applyTurnStyleLabel();
  applySpreadLabel();
  applyDirectionLabel();
  applyCropLabel();
  applyRotateLabel();
  updateZoomLabel();
  refreshMonitorButton();
}
