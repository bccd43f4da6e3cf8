// Displays as the shell reports them, and which one a window move aims at.
// Pure: loads in Node. A display record, in physical pixels of the virtual
// desktop: { position: {x, y}, size: {width, height}, workArea?: {position, size} }.

/** How far inside a display's work area the window's top-left corner is put. */
const ANCHOR_INSET = 20;

/** A display's identity: "x,y,width,height" of its position and size. */
export const monitorKey = ({ position, size }) => [position.x, position.y, size.width, size.height].join(',');

/** Whether two records (either may be missing) denote the same display. */
export const isSameMonitor = (a, b) => Boolean(a && b) && monitorKey(a) === monitorKey(b);

/** The pixel count of the display's work area, else of the display; 0 when neither is known. */
export function monitorWorkAreaPixels(monitor) {
  const size = monitor?.workArea?.size ?? monitor?.size;
  return size ? size.width * size.height : 0;
}

/**
 * The secondary display: of the displays other than the primary (all of them
 * when no primary is reported), the one with the largest work area, the first
 * listed among equals; null when there is none.
 */
export function pickSecondaryMonitor(list, primary) {
  let best = null;
  for (const monitor of list ?? []) {
    if (isSameMonitor(monitor, primary)) continue;
    if (!best || monitorWorkAreaPixels(monitor) > monitorWorkAreaPixels(best)) best = monitor;
  }
  return best;
}

/** A window position in physical pixels: the shell applies no display scaling to it. */
const makePhysicalPosition = (x, y) => ({ unit: 'physical', x, y });

/** Where the window's top-left corner goes on `monitor`: just inside its work area. */
export function monitorAnchorPhysical(monitor) {
  const origin = monitor.workArea?.position ?? monitor.position;
  return makePhysicalPosition(origin.x + ANCHOR_INSET, origin.y + ANCHOR_INSET);
}

// What each display command aims at, for `displays` = { list, primary,
// current }, with the message keys of its two toasts.

/** The move of Ctrl+1: to the primary display. */
export const primaryMove = ({ primary }) => ({
  target: primary ?? null,
  missing: 'monitorPrimaryMissing',
  moved: 'monitorMovedPrimary',
});

/** The move of Ctrl+2: to the secondary display. */
export const secondaryMove = ({ list, primary }) => ({
  target: pickSecondaryMonitor(list, primary),
  missing: 'monitorSecondaryMissing',
  moved: 'monitorMovedSecondary',
});

/**
 * The move of the display button: to the secondary display from the primary,
 * to the primary from anywhere else (a third display, one not reported);
 * nowhere when there is no secondary display.
 */
export function toggleMove(displays) {
  const secondary = secondaryMove(displays);
  if (!secondary.target) return secondary;
  return isSameMonitor(displays.current, displays.primary) ? secondary : primaryMove(displays);
}

/** The display button's state: hidden without a secondary display, else the message key of its text. */
export function monitorButtonState({ list, primary, current }) {
  if (!pickSecondaryMonitor(list, primary)) return { hidden: true };
  return { hidden: false, labelKey: isSameMonitor(current, primary) ? 'monitorGoSecondary' : 'monitorGoPrimary' };
}
