// In a document's worker: PDF.js leaves out an image too large to decode
// (over its maxImageSize) with nothing but a warning on the console. The
// page side is told once, so that the reader learns why a picture is missing.
import { IMAGE_LEFT_OUT_MESSAGE } from './image-limit.js';

const LEFT_OUT_WARNING = 'Image exceeded maximum allowed size';

/** Posts IMAGE_LEFT_OUT_MESSAGE through `scope` the first time PDF.js warns that it left an image out. */
export function reportLeftOutImages(scope = globalThis) {
  const { console: log } = scope;
  if (!log?.warn || typeof scope.postMessage !== 'function') return;
  const warn = log.warn.bind(log);
  let told = false;
  log.warn = (...args) => {
    if (!told && String(args[0]).includes(LEFT_OUT_WARNING)) {
      told = true;
      scope.postMessage({ [IMAGE_LEFT_OUT_MESSAGE]: true });
    }
    warn(...args);
  };
}

if (typeof WorkerGlobalScope !== 'undefined') reportLeftOutImages();
