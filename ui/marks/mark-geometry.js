// Where a highlight lies, pure: the boxes of a selection on screen become
// quads in the page's user space, and quads become boxes on a page's layer.
// The text layer of a page lies in a box on screen (`box`, its client
// rectangle) that may be turned a quarter with the interface (`rotation`) and
// scaled (zone zoom); `size` is the layer's own width and height in layout
// pixels, `toPdf([x, y])` and `toView([x, y])` the page viewport's conversions
// between layer pixels and user space.

/** A client point in the layer's own pixels. */
export function clientToLayer([x, y], box, rotation, size) {
  if (rotation === 90) return [((y - box.top) * size.width) / box.height, ((box.right - x) * size.height) / box.width];
  if (rotation === 270)
    return [((box.bottom - y) * size.width) / box.height, ((x - box.left) * size.height) / box.width];
  return [((x - box.left) * size.width) / box.width, ((y - box.top) * size.height) / box.height];
}

// Boxes thinner than this (layer pixels) are a line break's, not text's.
const MIN_SIDE = 0.5;

/**
 * Joins boxes that lie on one line and touch or overlap (a range gives one
 * box per text node, often several per word run) into one, in order.
 */
export function joinLineBoxes(boxes) {
  const joined = [];
  for (const b of boxes) {
    if (b.right - b.left < MIN_SIDE || b.bottom - b.top < MIN_SIDE) continue;
    const same = joined.find((j) => {
      const overlap = Math.min(j.bottom, b.bottom) - Math.max(j.top, b.top);
      const height = Math.min(j.bottom - j.top, b.bottom - b.top);
      return overlap > height * 0.6 && b.left <= j.right + height * 0.5 && b.right >= j.left - height * 0.5;
    });
    if (same) {
      same.left = Math.min(same.left, b.left);
      same.right = Math.max(same.right, b.right);
      same.top = Math.min(same.top, b.top);
      same.bottom = Math.max(same.bottom, b.bottom);
    } else joined.push({ ...b });
  }
  return joined;
}

const round = (v) => Math.round(v * 100) / 100;

/**
 * The quads in user space of a range's client boxes (DOMRect-like) on the
 * layer: one per line, corners upper left, upper right, lower left, lower right.
 */
export function clientBoxesToQuads(clientBoxes, { box, rotation, size, toPdf }) {
  const layerBoxes = clientBoxes.map((r) => {
    const corners = [
      [r.left, r.top],
      [r.right, r.bottom],
    ].map((p) => clientToLayer(p, box, rotation, size));
    const xs = corners.map((c) => c[0]);
    const ys = corners.map((c) => c[1]);
    return { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) };
  });
  return joinLineBoxes(layerBoxes).map(({ left, right, top, bottom }) =>
    [
      [left, top],
      [right, top],
      [left, bottom],
      [right, bottom],
    ].flatMap((point) => toPdf(point).map(round)),
  );
}

/** A quad's box on the layer, in layer pixels: { left, top, width, height }. */
export function quadToLayerBox(quad, toView) {
  const points = [0, 2, 4, 6].map((i) => toView([quad[i], quad[i + 1]]));
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const left = Math.min(...xs);
  const top = Math.min(...ys);
  return { left, top, width: Math.max(...xs) - left, height: Math.max(...ys) - top };
}
