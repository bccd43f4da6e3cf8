// Companions that read a long book's text on other processors: parses of
// the same version of its file, each in a PDF.js worker of its own, from a
// copy of its bytes (or, for a large file, read by ranges through the host as
// the document itself is).
// They are started for a reading of many pages where the processors allow
// (text-helper-count.js) and end when the book's text is all read, when
// find closes, or with the document.
import { processorCount } from '../base/bridge.js';
import { fileOf } from './doc-files.js';
import { pdfSourceOf } from './file-source.js';
import { openCompanion } from './pdf-loader.js';
import { textHelperCount } from './text-helper-count.js';

// The processors there are: the web view's count, or fewer where the
// program may run on fewer (its affinity).
let processors = null;
function processorsThere() {
  const web = navigator.hardwareConcurrency || 1;
  processors ??= processorCount().then(
    (host) => Math.min(web, Number(host) || web),
    () => web,
  );
  return processors;
}

// document → its companions: promises of `{ pdf, end }`, or of null for one that did not open
const helpers = new WeakMap();

// Up to this size each companion gets its own copy of the file's bytes, taken
// from the document's worker once (which reads the rest of the file for it),
// and parses without a read through the host: 5 % sooner counts than by ranges.
const COPY_MAX = 32 * 1024 * 1024;

async function sourceFor(doc, file, copied) {
  if (file.info.size > COPY_MAX) return pdfSourceOf(file.path, file.info, () => {});
  return (await copied).slice();
}

async function openHelper(doc, file, copied) {
  try {
    return await openCompanion(doc, await sourceFor(doc, file, copied));
  } catch (error) {
    console.warn('text companion not opened', error);
    return null;
  }
}

/**
 * The companions reading `doc`'s text while `pages` pages are left to read:
 * those running, or as many as pay, started now. Promises of `{ pdf }` or null.
 */
export async function textHelpersFor(doc, pages) {
  const running = helpers.get(doc);
  if (running) return running;
  const file = fileOf(doc);
  if (!file) return [];
  const count = textHelperCount({ cores: await processorsThere(), pages, bytes: file.info.size });
  if (count === 0 || helpers.has(doc)) return helpers.get(doc) ?? [];
  const copied = file.info.size <= COPY_MAX ? doc.getData() : null;
  const started = Array.from({ length: count }, () => openHelper(doc, file, copied));
  helpers.set(doc, started);
  return started;
}

/** Ends `doc`'s companions, if any run. */
export function endTextHelpers(doc) {
  const started = helpers.get(doc);
  helpers.delete(doc);
  for (const helper of started ?? []) helper.then((opened) => opened?.end());
}
