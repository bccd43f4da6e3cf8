// Sizing of page pictures: the fit scale, bitmap and display sizes, and the
// composition of a spread. Pure arithmetic; sizes in layout pixels unless
// named bitmap (device pixels).

/** The user zoom's limits: half the fitted size to four times it. */
export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 4;

export const clampZoom = (zoom) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));

/** Space kept free around the fitted page: 24 layout pixels on each side. */
export const FIT_MARGIN = 48;

const GUTTER_MIN = 8;
const GUTTER_SHARE = 0.012;

/** Pages side by side in the fit: two in spread view of a document with more than one page. */
export const fitColumns = (spreadOn, count) => (spreadOn && count > 1 ? 2 : 1);

/**
 * Layout pixels per PDF unit that fit `columns` pages of pageWidth × pageHeight
 * (PDF units) into the stage's inner size, less the margins.
 */
export function fitScale({ pageWidth, pageHeight, stageWidth, stageHeight, columns = 1 }) {
  const byHeight = (stageHeight - FIT_MARGIN) / pageHeight;
  const byWidth = (stageWidth - FIT_MARGIN) / (pageWidth * columns);
  return Math.min(byHeight, byWidth);
}

/** The most pixels one page picture may hold: 256 MiB of bitmap. */
export const MAX_PICTURE_PIXELS = 64 * 1024 * 1024;

/**
 * The factor (at most 1) by which a bitmap of `width` × `height` device
 * pixels shrinks to stay within MAX_PICTURE_PIXELS; it is then shown
 * stretched to its display size.
 */
export const bitmapShrink = ({ width, height }) => Math.min(1, Math.sqrt(MAX_PICTURE_PIXELS / (width * height)));

// A whole number of pixels, and at least one: a hair-thin page still shows.
const wholePixels = (length) => Math.max(1, Math.floor(length));

/**
 * Sizes of a picture drawn at `device` (the page's size at render scale ×
 * device pixel ratio): whole bitmap pixels, and whole layout pixels to show it at.
 */
export function pictureSize(device, dpr) {
  return {
    bitmapWidth: wholePixels(device.width),
    bitmapHeight: wholePixels(device.height),
    displayWidth: wholePixels(device.width / dpr),
    displayHeight: wholePixels(device.height / dpr),
  };
}

/** Sizes of two pictures set side by side, aligned at the top. */
export function spreadSize(left, right) {
  return {
    bitmapWidth: left.bitmapWidth + right.bitmapWidth,
    bitmapHeight: Math.max(left.bitmapHeight, right.bitmapHeight),
    displayWidth: left.displayWidth + right.displayWidth,
    displayHeight: Math.max(left.displayHeight, right.displayHeight),
  };
}

/** Width in bitmap pixels of each shadow band beside the seam of a composite. */
export const gutterWidth = (compositeBitmapWidth) => Math.max(GUTTER_MIN, compositeBitmapWidth * GUTTER_SHARE);

/**
 * The two shadow bands at the seam (x = `seam`, bitmap pixels): each band spans
 * x to x + width, and its shade runs from clear at `clearAt` (its outer edge)
 * to darkest at `shadeAt` (the seam).
 */
export function gutterBands(seam, compositeBitmapWidth) {
  const width = gutterWidth(compositeBitmapWidth);
  return [
    { x: seam - width, width, clearAt: seam - width, shadeAt: seam },
    { x: seam, width, clearAt: seam + width, shadeAt: seam },
  ];
}

/** Factor of one Ctrl+wheel step. */
const WHEEL_ZOOM_STEP = 1.1;

/** The zoom after one Ctrl+wheel step: in when the wheel turns away (deltaY < 0), else out. */
export const wheelZoom = (zoom, deltaY) => clampZoom(deltaY < 0 ? zoom * WHEEL_ZOOM_STEP : zoom / WHEEL_ZOOM_STEP);
