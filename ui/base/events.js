// The moments the interface's features listen to, on one bus. A module above
// tells one (`emit`); any module hears it (`on`) without the teller knowing
// who listens. Listeners run in the order they were added, synchronously, in
// the teller's task; one that throws is logged and the others still run.
//
// The events and their payloads (HACKING.md lists them too):
// - 'view-leaving' { by }: the view on screen is about to go; `by` is 'show'
//   (a direct show), 'turn' or 'zone' (zone zoom's band comes or goes).
// - 'view-mounted' { by }: a new whole page or spread stands in the page
//   host, in the task that put it there, before the frame that shows it.
// - 'view-settled' {}: a whole page, spread or zone band stands on screen.
// - 'document-closed' { docId }: the document on screen went (another, or a
//   new version of it, took its place), told before the newcomer's event.
// - 'document-opened' { docId, changedFrom }: a document became current, its first page shown;
//   `changedFrom`: the key its file had when read last, when it changed while not open (else null).
// - 'document-changed' { docId, previousId }: the file of the document on
//   screen changed and its new version became current, at the same page.
// - 'language-changed' { locale }: the interface speaks another language now.
// - 'store-changed' {}: the store took in what another instance wrote.
// - 'open-requested' { path }: something below the opening flow (a recent
//   card) asks for a document to be opened.
const EVENTS = new Set([
  'view-leaving',
  'view-mounted',
  'view-settled',
  'document-closed',
  'document-opened',
  'document-changed',
  'language-changed',
  'store-changed',
  'open-requested',
]);

const listeners = new Map([...EVENTS].map((name) => [name, []]));

function known(name) {
  if (!EVENTS.has(name)) throw new Error(`unknown event "${name}"`);
  return listeners.get(name);
}

/** Calls `listener(payload)` at every `name` from now on. Returns the way to stop. */
export function on(name, listener) {
  const list = known(name);
  list.push(listener);
  return () => {
    const at = list.indexOf(listener);
    if (at >= 0) list.splice(at, 1);
  };
}

/** Tells every listener of `name`, in the order they came. */
export function emit(name, payload = {}) {
  for (const listener of [...known(name)]) {
    try {
      listener(payload);
    } catch (error) {
      console.error(`${name} listener failed`, error);
    }
  }
}
