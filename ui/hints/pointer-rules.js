// What a pointer position means for the top bar and the edge hints, pure.
// Distances are in the turned frame the user sees.

/** Within this distance of the logical top the top bar shows, and of a side its edge hint. */
const EDGE_HINT_PX = 56;
/** The shown top bar hides once the pointer is farther than this below the logical top. */
const TOPBAR_HIDE_PX = 90;

/**
 * The top bar's state for a pointer `y` below the logical top: true to show,
 * false to hide, null to leave it as it is (the band between, or a bar held
 * open by the jump box).
 */
export function topbarShown(y, heldOpen) {
  if (y < EDGE_HINT_PX) return true;
  if (y > TOPBAR_HIDE_PX && !heldOpen) return false;
  return null;
}

/** Which edge hints a pointer `x` from the logical left of a `width`-wide view lights. */
export function edgeHintSides(x, width) {
  return { left: x < EDGE_HINT_PX, right: x > width - EDGE_HINT_PX };
}
