// The paper-curl turn: forward, the current page rolls up from its right edge
// and uncovers the next; back, the previous page unrolls over the current one.
// It draws only from copies made at its start: a cached picture never goes
// back into the host, since some engines lose a canvas's content once it was
// taken out of the page and drawn from.
import { addLayer, mountView } from '../surface/page-surface.js';
import { nightPages } from '../surface/night-page.js';
import { curlProgress, drawCurlFrame, NIGHT_ROLL_STOPS, rollRadius, ROLL_STOPS } from './curl-frame.js';

/**
 * A new picture with the same bitmap size, display size and content as
 * `source`; with `mirrored`, its content flipped left to right.
 */
function clonePageCanvas(source, { mirrored = false } = {}) {
  const copy = document.createElement('canvas');
  copy.width = source.width;
  copy.height = source.height;
  copy.style.width = source.style.width;
  copy.style.height = source.style.height;
  const ctx = copy.getContext('2d');
  if (mirrored) ctx.setTransform(-1, 0, 0, 1, source.width, 0);
  ctx.drawImage(source, 0, 0);
  return copy;
}

function makeOverlay(moving) {
  const overlay = document.createElement('canvas');
  overlay.width = moving.width;
  overlay.height = moving.height;
  overlay.style.width = moving.style.width;
  overlay.style.height = moving.style.height;
  overlay.className = 'curl-layer';
  return overlay;
}

/**
 * Runs the curl from `oldPicture` to `newPicture` over `durationMs`. Resolves
 * once the final picture is in place, or at once when a direct show replaced
 * the host's content meanwhile (the screen then already shows that view).
 * `mirrored` (a right-to-left book): the roll starts at the left edge and
 * travels right; the frames are drawn from a flipped copy into an overlay
 * that is shown flipped back.
 */
export function animateCurl(direction, oldPicture, newPicture, durationMs, { mirrored = false } = {}) {
  const forward = direction > 0;
  const base = clonePageCanvas(forward ? newPicture : oldPicture);
  const moving = clonePageCanvas(forward ? oldPicture : newPicture, { mirrored });
  const final = clonePageCanvas(newPicture);
  mountView(base);
  const overlay = makeOverlay(moving);
  if (mirrored) overlay.style.transform = 'scaleX(-1)';
  addLayer('turn', overlay);
  const ctx = overlay.getContext('2d');
  const { width, height } = overlay;
  const radius = rollRadius(width);
  const rollStops = nightPages() ? NIGHT_ROLL_STOPS : ROLL_STOPS;
  const start = performance.now();
  return new Promise((done) => {
    const frame = (now) => {
      if (!overlay.isConnected) {
        done();
        return;
      }
      const elapsed = now - start;
      drawCurlFrame(ctx, moving, width, height, curlProgress(elapsed / durationMs, direction), radius, rollStops);
      if (elapsed < durationMs) {
        requestAnimationFrame(frame);
        return;
      }
      mountView(final);
      done();
    };
    requestAnimationFrame(frame);
  });
}
