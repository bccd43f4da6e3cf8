// A replaced document keeps its library resources until the last piece of work
// still running for it (a render, the follow-up steps of its open, a thumbnail)
// has finished; then it is destroyed.
const users = new WeakMap();
const retired = new WeakSet();

function releaseIfIdle(doc) {
  if (retired.has(doc) && !users.get(doc)) {
    retired.delete(doc);
    // Destroying the loading task frees the document in the worker too.
    Promise.resolve(doc.loadingTask?.destroy()).catch(() => {});
  }
}

/** Runs `work(doc)` while keeping the document alive. */
export async function useDocument(doc, work) {
  users.set(doc, (users.get(doc) ?? 0) + 1);
  try {
    return await work(doc);
  } finally {
    users.set(doc, users.get(doc) - 1);
    releaseIfIdle(doc);
  }
}

/** The document is no longer current: destroy it once nothing runs for it. */
export function retireDocument(doc) {
  if (!doc) return;
  retired.add(doc);
  releaseIfIdle(doc);
}
