// Printing the document on screen: the host shows the system's print dialog
// and sends the document's own pages, never pictures of the screen.
import { printDocument } from '../base/bridge.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader } from '../base/reader.js';
import { documentPassword, printAllowed } from '../document/pdf-loader.js';
import { t } from '../language/i18n.js';
import { currentPath } from '../open/open.js';

/** Opens the print dialog for the document on screen; says why when it cannot print. */
export async function printShownDocument() {
  const doc = reader.pdfDoc;
  const path = currentPath();
  if (!hasDocument()) return;
  if (!path) {
    showToast(t('printNoFile'));
    return;
  }
  if (!(await printAllowed(doc))) {
    showToast(t('printNotAllowed'));
    return;
  }
  try {
    const reply = await printDocument(path, reader.currentPage, documentPassword(doc));
    if (reply?.printed) showToast(t('printSent'));
  } catch (error) {
    showToast(t('printFailed', { reason: error?.message ?? String(error) }));
  }
}
