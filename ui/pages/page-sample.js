// A page drawn small into an offscreen canvas and read back, for the checks
// that look at a page's ink (scanned spreads, the margin crop).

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
