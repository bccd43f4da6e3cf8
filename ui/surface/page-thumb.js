// A page drawn small: the recent cards' pictures and the page overview's. The
// page is drawn within its margin crop (when given one) on its paper, and in
// its night form at night, at `scale` device pixels per PDF unit.
import { croppedArea } from './crop.js';
import { paintNight, paperColour } from './night-page.js';

/**
 * Page (a library page) drawn at `scale` into a new canvas, within `box` (a
 * crop box in fractions of the page, or null for the whole page), for night
 * reading when `night`. A drawing still running after `timeoutMs` is given up
 * (the promise rejects): a page built to take minutes holds no queue of small
 * pictures.
 */
export async function drawThumb(page, { scale, box = null, night = false, timeoutMs = Infinity }) {
  const viewport = page.getViewport({ scale });
  const area = croppedArea(viewport, box);
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.ceil(area.width));
  canvas.height = Math.max(1, Math.ceil(area.height));
  const ctx = canvas.getContext('2d');
  // A JPEG keeps no transparency, and a page without a ground of its own
  // shows paper, never the interface behind it.
  ctx.fillStyle = night ? paperColour() : '#fff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  const shift = box ? { transform: [1, 0, 0, 1, -area.x, -area.y] } : {};
  if (night) page.imageCoordinates = null;
  const task = page.render({ canvasContext: ctx, viewport, recordImages: night, ...shift });
  const timer = Number.isFinite(timeoutMs) ? setTimeout(() => task.cancel(), timeoutMs) : null;
  try {
    await task.promise;
  } catch (error) {
    canvas.width = 0;
    throw error;
  } finally {
    clearTimeout(timer);
  }
  if (night) paintNight(canvas, page.imageCoordinates);
  return canvas;
}
