// Pages for night reading: each page picture is drawn with its lightness
// inverted and its hues kept (white paper turns dark, black ink light, a red
// heading stays red), then the pictures on the page are put back as they were.
// Done once per drawing with canvas compositing: this web view's canvas has no
// `filter`, and a CSS filter would cost every frame of a turn.
import { restoredImageAreas } from './night-areas.js';

let night = false;

/** Whether pages are drawn for night reading. */
export const nightPages = () => night;

/** Pages drawn from now on follow `on`; the caller redraws what is on screen. */
export function setNightPages(on) {
  night = on;
}

// A faint veil of warm grey over the inverted page: the paper becomes a soft
// dark brown (about #201e1a) instead of black, the ink a warm off-white.
const VEIL = '#a09480';
const VEIL_ALPHA = 0.2;
const NIGHT_PAPER = '#201e1a';

/** The paper's colour where a page has no drawing (blank pages, spread margins). */
export const paperColour = () => (night ? NIGHT_PAPER : '#fff');

function copyOf(canvas) {
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  copy.getContext('2d').drawImage(canvas, 0, 0);
  return copy;
}

/**
 * Turns a drawn page picture into its night form. `imageCoordinates` is
 * PDF.js's record of the images on the page (render option `recordImages`).
 */
export function paintNight(canvas, imageCoordinates) {
  const { width, height } = canvas;
  if (!width || !height) return;
  const day = copyOf(canvas);
  const ctx = canvas.getContext('2d');
  ctx.save();
  // White minus the page: every channel inverted, so the hue turns half round…
  ctx.globalCompositeOperation = 'difference';
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, width, height);
  // …and the day page's hue laid back on it, keeping the inverted lightness.
  ctx.globalCompositeOperation = 'hue';
  ctx.drawImage(day, 0, 0);
  ctx.globalCompositeOperation = 'source-over';
  ctx.globalAlpha = VEIL_ALPHA;
  ctx.fillStyle = VEIL;
  ctx.fillRect(0, 0, width, height);
  ctx.globalAlpha = 1;
  const areas = restoredImageAreas(imageCoordinates, width, height);
  if (areas.length) {
    ctx.beginPath();
    for (const [first, ...rest] of areas) {
      ctx.moveTo(first.x, first.y);
      for (const corner of rest) ctx.lineTo(corner.x, corner.y);
      ctx.closePath();
    }
    ctx.clip();
    ctx.drawImage(day, 0, 0);
  }
  ctx.restore();
  day.width = 0;
  day.height = 0;
}
