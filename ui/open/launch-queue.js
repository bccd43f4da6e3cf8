// Paths from the launch and from later launches, held until the start sequence
// is ready and then opened one after the other.
export function createLaunchQueue(openPath) {
  let ready = false;
  const pending = [];

  return {
    /** Opens at once when ready; otherwise queues. Empty paths are ignored. */
    queue(path) {
      if (!path) return;
      if (ready) openPath(path);
      else pending.push(path);
    },
    /** Marks the queue ready, then opens the queued paths in order, each awaited. */
    async flush() {
      ready = true;
      while (pending.length) await openPath(pending.shift());
    },
    get ready() {
      return ready;
    },
  };
}
