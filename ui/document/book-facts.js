// What a document says about itself as a printed book: its page labels and
// its reading direction (/ViewerPreferences /Direction /R2L).
import { useDocument } from './doc-lifetime.js';
import { printedLabels } from './page-labels.js';

// A document whose labels or preferences cannot be read is read without them.
const orNull = (promise) => promise.catch(() => null);

/** `{ labels, rightToLeft }` of a parsed document. */
export function readBookFacts(doc) {
  return useDocument(doc, async () => {
    const [labels, preferences] = await Promise.all([orNull(doc.getPageLabels()), orNull(doc.getViewerPreferences())]);
    return { labels: printedLabels(labels, doc.numPages), rightToLeft: preferences?.Direction === 'R2L' };
  });
}
