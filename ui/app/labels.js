// The labels the interface sets from its state, refreshed at start-up and
// after every change of language, after the marked elements are labelled.
import { applyI18n } from '../language/i18n.js';
import { applyDirectionLabel } from '../view/direction-view.js';
import { applySpreadLabel } from '../view/spread-view.js';
import { applyCropLabel } from '../view/crop-view.js';
import { applyTurnStyleLabel } from '../turn/turn-style.js';
import { refreshMonitorButton } from '../window/monitors.js';
import { applyRotateLabel } from '../window/rotation.js';
import { updateZoomLabel } from '../view/zoom.js';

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
