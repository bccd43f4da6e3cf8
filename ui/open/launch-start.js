// Runs ahead of the rest of the interface (its own script element, before
// app/main.js, with few imports): takes the launch path and starts reading and
// parsing its document at once, and keeps later launches until the interface
// listens for them. Loading it also starts PDF.js's first worker.
import { listen, takeLaunchPdf } from '../base/bridge.js';
import { prepareOpen } from './open-prepare.js';

const waiting = [];
let deliver = (path) => waiting.push(path);
// Listening before the launch path is taken: from then on the host sends
// later launches as events, and none may be missed.
listen('open-pdf', ({ payload }) => deliver(payload));

/** The launch path with its open in progress (`{ path, prepared }`), or null. */
export const launch = takeLaunchPdf().then(
  (path) => (path ? { path, prepared: prepareOpen(path) } : null),
  (error) => {
    console.error('launch pdf failed', error);
    return null;
  },
);

/** Hands later launches to `handler` from now on, the ones that came meanwhile first. */
export function onLaterLaunch(handler) {
  deliver = handler;
  for (const path of waiting.splice(0)) handler(path);
}
