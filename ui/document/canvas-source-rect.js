// drawImage with a source rectangle reaching past its image, as PDF.js draws
// soft masks. The canvas standard clips the source rectangle to the image and
// the destination in the same proportion, and then composites over the whole
// clip region; this web view, given such a rectangle, composites only where
// it draws, so a mask composited "destination-in" left the page outside it
// painted where it should be clear. Clipping the rectangles first gives the
// standard result here too.

/**
 * The arguments (sx, sy, sw, sh, dx, dy, dw, dh) with the source rectangle
 * clipped to an image of `width` × `height` and the destination in the same
 * proportion; null when the rectangle lies within the image (nothing to do)
 * or wholly outside it.
 */
export function clippedToImage([sx, sy, sw, sh, dx, dy, dw, dh], width, height) {
  // Negative sizes name the same rectangle from its other corner.
  if (sw < 0) [sx, sw, dx, dw] = [sx + sw, -sw, dx + dw, -dw];
  if (sh < 0) [sy, sh, dy, dh] = [sy + sh, -sh, dy + dh, -dh];
  if (!(sw > 0 && sh > 0 && width > 0 && height > 0)) return null;
  if (sx >= 0 && sy >= 0 && sx + sw <= width && sy + sh <= height) return null;
  const left = Math.max(sx, 0);
  const top = Math.max(sy, 0);
  const right = Math.min(sx + sw, width);
  const bottom = Math.min(sy + sh, height);
  if (right <= left || bottom <= top) return null;
  const scaleX = dw / sw;
  const scaleY = dh / sh;
  return [
    left,
    top,
    right - left,
    bottom - top,
    dx + (left - sx) * scaleX,
    dy + (top - sy) * scaleY,
    (right - left) * scaleX,
    (bottom - top) * scaleY,
  ];
}

const imageSize = (image) => [image.naturalWidth || image.width, image.naturalHeight || image.height];

/** Makes the 2D contexts of `scope` clip drawImage's source rectangle to its image first. */
export function installSourceRectClipping(scope = globalThis) {
  for (const name of ['CanvasRenderingContext2D', 'OffscreenCanvasRenderingContext2D']) {
    const prototype = scope[name]?.prototype;
    if (!prototype?.drawImage) continue;
    const drawImage = prototype.drawImage;
    prototype.drawImage = function (image, ...rest) {
      if (rest.length === 8) {
        const clipped = clippedToImage(rest, ...imageSize(image));
        if (clipped) return drawImage.call(this, image, ...clipped);
      }
      return drawImage.call(this, image, ...rest);
    };
  }
}
