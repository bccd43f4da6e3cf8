// A peek's picture: the cut of its target page drawn by PDF.js at the scale
// the pages are shown at (sharp on this screen), then trimmed of blank paper
// above it, where a destination's place lies over empty space.
import { useDocument } from '../document/doc-lifetime.js';
import { nightPages, paintNight } from '../surface/night-page.js';

// A picture never larger than this many pixels (a cut of a page at 400 % on a dense screen).
const MAX_PIXELS = 16 * 1024 * 1024;

// The first row (from the top) holding anything but paper, in 4-pixel steps.
function firstInkedRow(canvas) {
  const { width, height } = canvas;
  const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const [r, g, b] = data;
  for (let y = 0; y < height; y += 4) {
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * 4;
      if (Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) > 30) return Math.max(0, y - 4);
    }
  }
  return 0;
}

function trimTop(canvas, dpr) {
  const from = firstInkedRow(canvas);
  if (from === 0) return canvas;
  const trimmed = document.createElement('canvas');
  trimmed.width = canvas.width;
  trimmed.height = canvas.height - from;
  trimmed.getContext('2d').drawImage(canvas, 0, -from);
  trimmed.style.width = canvas.style.width;
  trimmed.style.height = `${trimmed.height / dpr}px`;
  return trimmed;
}

/** The `cut` (PDF units) of page n of `doc`, drawn at `scale` layout pixels per unit: a canvas. */
export function drawCut(doc, n, cut, scale) {
  return useDocument(doc, async (live) => {
    const page = await live.getPage(n);
    const dpr = globalThis.devicePixelRatio || 1;
    const viewport = page.getViewport({ scale: scale * dpr });
    const [x1, y1] = viewport.convertToViewportPoint(cut.left, cut.top);
    const [x2, y2] = viewport.convertToViewportPoint(cut.right, cut.bottom);
    const x = Math.floor(Math.min(x1, x2));
    const y = Math.floor(Math.min(y1, y2));
    const width = Math.ceil(Math.abs(x2 - x1));
    const height = Math.min(Math.ceil(Math.abs(y2 - y1)), Math.floor(MAX_PIXELS / Math.max(1, width)));
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = `${width / dpr}px`;
    canvas.style.height = `${height / dpr}px`;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    await page.render({ canvasContext: context, viewport, transform: [1, 0, 0, 1, -x, -y] }).promise;
    const picture = trimTop(canvas, dpr);
    // Without the record of the page's images: the whole cut is turned for the night.
    if (nightPages()) paintNight(picture, null);
    return picture;
  });
}
