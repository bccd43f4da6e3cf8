// A document read range by range keeps in its worker every byte it has read
// (about 1.5 MB a page of a scan) until it is closed, so reading through a
// large book held most of its file. Once the document on screen has read
// `REFRESH_AFTER_BYTES` since it was parsed, it is parsed again from the same
// version of its file in a fresh worker, when a page has settled and nothing
// is being drawn for the document; a page shown by a jump settles at once,
// so paging quickly through a scan lets go every twenty pages or so. The fresh
// parse takes the old one's place underneath once nothing is drawn again, and
// the old worker ends a moment later (pdf-loader.js), its memory with it.
// Nothing on screen changes, the pages rendered ahead stay, and whoever holds
// the document keeps holding the same object.
import { reader } from '../base/reader.js';
import { whenUnused } from '../document/doc-lifetime.js';
import { parseAgain, rangeBytesRead, takeOver } from './open-prepare.js';
import { destroyPdfDocument } from '../document/pdf-loader.js';

// A parse again costs a worker start and a few small reads: a reader who
// turns a page a minute sees one every twenty minutes.
const REFRESH_AFTER_BYTES = 32 * 1024 * 1024;

let refreshing = false;

async function refresh(doc) {
  await whenUnused(doc);
  if (reader.pdfDoc !== doc) return;
  const parsed = await parseAgain(doc);
  if (!parsed) return;
  await whenUnused(doc);
  if (reader.pdfDoc !== doc) {
    destroyPdfDocument(parsed.fresh);
    return;
  }
  takeOver(doc, parsed);
  performance.mark('document-refreshed');
}

/** After a page has settled: parses the document on screen again once it has read enough. */
export function refreshIfDue() {
  const doc = reader.pdfDoc;
  if (!doc || refreshing || rangeBytesRead(doc) < REFRESH_AFTER_BYTES) return;
  refreshing = true;
  refresh(doc)
    .catch((error) => console.warn('refreshing the document failed', error))
    .finally(() => {
      refreshing = false;
    });
}
