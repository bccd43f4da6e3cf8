// Async iteration of a ReadableStream (`for await (const chunk of stream)`),
// for engines whose streams lack it: PDF.js collects a page's text that way.
// The iterator reads through a reader and releases its lock when the loop
// ends; leaving the loop early cancels the stream, as the standard says.

async function* readAll(stream) {
  const reader = stream.getReader();
  let finished = false;
  try {
    for (;;) {
      const { value, done } = await reader.read();
      if (done) {
        finished = true;
        return;
      }
      yield value;
    }
  } finally {
    if (!finished) await reader.cancel().catch(() => {});
    reader.releaseLock();
  }
}

/** Gives `StreamClass` (ReadableStream) async iteration when it has none. True when added. */
export function addStreamIteration(StreamClass = globalThis.ReadableStream) {
  const proto = StreamClass?.prototype;
  if (!proto || typeof proto[Symbol.asyncIterator] === 'function') return false;
  Object.defineProperty(proto, Symbol.asyncIterator, {
    value() {
      return readAll(this);
    },
    writable: true,
    configurable: true,
  });
  if (typeof proto.values !== 'function') {
    Object.defineProperty(proto, 'values', { value: proto[Symbol.asyncIterator], writable: true, configurable: true });
  }
  return true;
}

addStreamIteration();
