// What later.js loads after the first frame, in one chunk of the bundle:
// find (with the binding of its box and bar button), the outline panel's
// building and the password box.
import { bindFind } from '../text/find.js';

export { closeFind, findOpen, openFind, stepFind } from '../text/find.js';
export { buildOutline } from '../panels/outline.js';
export { passwordSession } from './password-box.js';

export function bindLaterParts() {
  bindFind();
}
