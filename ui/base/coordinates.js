// Pointer positions in the frame the user sees: while the interface is turned
// a quarter turn, its logical left edge lies along the window's top (90) or
// bottom (270). Every left/right/top test of a pointer goes through these.
// `rect` is the on-screen box of the turned viewport (it covers the window),
// `innerWidth` the window's inner width.

/** 0 at the logical left edge of the viewport, 1 at its logical right edge. */
export function logicalXFraction({ x, y }, rect, rotation) {
  if (rotation === 90) return (y - rect.top) / rect.height;
  if (rotation === 270) return 1 - (y - rect.top) / rect.height;
  return (x - rect.left) / rect.width;
}

/** Distance from the logical top edge. */
export function logicalY({ x, y }, rotation, innerWidth) {
  if (rotation === 90) return innerWidth - x;
  if (rotation === 270) return x;
  return y;
}

/** Distance from the logical left edge of the viewport. */
export function logicalX({ x, y }, rect, rotation) {
  if (rotation === 90) return y - rect.top;
  if (rotation === 270) return rect.bottom - y;
  return x - rect.left;
}

/** The viewport's width in the turned frame. */
export const logicalViewportWidth = (rect, rotation) => (rotation === 0 ? rect.width : rect.height);

/** Width of each turn zone, as a share of the viewport's logical width. */
const TURN_EDGE = 0.1;

/** The turn a click at logical fraction f asks for: −1, +1, or 0 in the middle band (bounds included). */
export function turnFromFraction(f) {
  if (f < TURN_EDGE) return -1;
  if (f > 1 - TURN_EDGE) return 1;
  return 0;
}
