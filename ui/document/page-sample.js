// A page drawn small into an offscreen canvas and read back, and the ink of
// its pixels, for the checks that look at a page's ink (scanned spreads, the
// margin crop). The ink rule is pure: 0 for white, 1 for black.

/** The ink of the RGBA pixel at byte offset i (alpha is ignored). */
export const pixelInk = (rgba, i) => (255 - (0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2])) / 255;

/**
 * Page (a library page) drawn at `scale` without the device pixel ratio:
 * `{ data, width, height }` with RGBA bytes, or null when the drawing would
 * hold no pixel.
 */
export async function drawSample(page, scale) {
  const viewport = page.getViewport({ scale });
  const canvas = document.createElement('canvas');
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  if (canvas.width === 0 || canvas.height === 0) return null;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  await page.render({ canvasContext: ctx, viewport }).promise;
  const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
  return { data, width: canvas.width, height: canvas.height };
}
