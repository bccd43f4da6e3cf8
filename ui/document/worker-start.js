// A classic script at the head of the document, so that it runs before any
// module is even asked for: starts the first document's PDF.js worker, whose
// large script is then fetched first and compiled on the other processor
// while the interface's modules load. pdf-loader.js takes it for the first document.
globalThis.lirrowEarlyWorker = new Worker(new URL('./pdf-worker.js', document.currentScript.src), {
  type: 'module',
  name: 'lirrow',
});
// PDF.js's worker says "ready" once its script has run: until then no document
// parses (a step of the first open, base/first-steps.js).
globalThis.lirrowEarlyWorker.addEventListener('message', () => performance.mark('worker-loaded'), { once: true });
