// The slide turn: the new picture comes in 60 px from the side it lies on
// while it fades in, the old one leaves the other way while it fades out.
import { addLayer, sizeHostTo } from '../surface/page-surface.js';

const SETTLE_MARGIN_MS = 20;
const ENTER_CLASSES = ['turn-enter-next', 'turn-enter-prev'];

/** Runs the slide from `oldPicture` (may be null) to `newPicture`; resolves when it has settled. */
export function runSlide(direction, oldPicture, newPicture, durationMs) {
  const forward = direction > 0;
  newPicture.className = `page-layer ${forward ? 'turn-enter-next' : 'turn-enter-prev'}`;
  sizeHostTo(newPicture);
  addLayer('picture', newPicture);
  // Lay out the start state, so that the transition runs from it.
  void newPicture.offsetWidth;
  newPicture.classList.add('turn-active', 'turn-to-center');
  if (oldPicture) {
    oldPicture.classList.remove('base');
    oldPicture.classList.add('turn-active', forward ? 'turn-exit-next' : 'turn-exit-prev');
  }
  return new Promise((done) => {
    setTimeout(() => {
      // A direct show meanwhile resets the classes of what it mounts (possibly
      // one of these pictures): only layers still in the slide are tidied.
      if (oldPicture?.classList.contains('turn-active')) oldPicture.remove();
      if (newPicture.classList.contains('turn-active')) {
        newPicture.classList.remove('turn-active', 'turn-to-center', ...ENTER_CLASSES);
        newPicture.classList.add('base');
      }
      done();
    }, durationMs + SETTLE_MARGIN_MS);
  });
}
