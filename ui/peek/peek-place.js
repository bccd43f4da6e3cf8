// Where a peek's popover stands, pure: beside its anchor (below it when it
// fits there, else above, else on the side with more room), within the frame,
// in the frame's layout pixels.

const GAP = 8;
const MARGIN = 8;

/**
 * The popover's box `{ left, top, width, height }` for a content of `size`
 * (`{ width, height }`) beside `anchor` (`{ left, top, right, bottom }`) in a
 * frame of `frame` (`{ width, height }`). A content larger than the room is cut.
 */
export function placeBeside(anchor, size, frame) {
  const width = Math.min(size.width, frame.width - 2 * MARGIN);
  const below = frame.height - MARGIN - (anchor.bottom + GAP);
  const above = anchor.top - GAP - MARGIN;
  const under = size.height <= below || (size.height > above && below >= above);
  const height = Math.max(0, Math.min(size.height, under ? below : above));
  const top = under ? anchor.bottom + GAP : anchor.top - GAP - height;
  const left = Math.max(MARGIN, Math.min(anchor.left, frame.width - MARGIN - width));
  return { left, top, width, height };
}
