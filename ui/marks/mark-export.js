// Exporting the open document's highlights through the system's save dialog:
// as Markdown (mark-markdown.js), or as a copy of the document that carries
// them as annotations (mark-copy.js, with pdf-lib loaded then). The host writes the file where the reader
// chose and nowhere else, whole or not at all, never over the document.
import { saveExport } from '../base/bridge.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader } from '../base/reader.js';
import { labelOf } from '../document/page-labels.js';
import { t } from '../language/i18n.js';
import { chapters } from './mark-chapters.js';
import { groupByChapter } from './mark-list.js';
import { annotatedCopy, base64Of } from './mark-copy.js';
import { exportName, marksMarkdown } from './mark-markdown.js';
import { documentMarks } from './mark-store.js';

const fileName = () => reader.docId.slice(0, reader.docId.lastIndexOf('|'));
const baseName = (path) => path.split('/').pop();

/** The document's own title, else its file name. */
async function bookTitle(doc) {
  try {
    const { info } = await doc.getMetadata();
    const title = typeof info?.Title === 'string' ? info.Title.trim() : '';
    if (title) return title;
  } catch {
    // No metadata to read: the file name names the book.
  }
  return fileName();
}

// Saves `body` through the dialog and tells how it went.
async function save(options, body) {
  try {
    const saved = await saveExport(options, body);
    if (saved) showToast(t('exportSaved', { name: baseName(saved.path) }));
  } catch (error) {
    showToast(t('exportFailed', { reason: String(error) }));
  }
}

/** Asks where to save the open document's highlights as Markdown (`source`: the document's path), and saves them. */
export async function exportMarkdown(source) {
  if (!hasDocument()) return;
  const marks = documentMarks();
  if (marks.length === 0) {
    showToast(t('noMarks'));
    return;
  }
  const doc = reader.pdfDoc;
  const text = marksMarkdown({
    title: await bookTitle(doc),
    groups: groupByChapter(marks, await chapters(doc)),
    labelOf: (n) => labelOf(reader.pageLabels, n),
    pageText: (label) => t('markdownPage', { label }),
    lostTitle: t('marksNotFound'),
  });
  await save(
    {
      title: t('exportMarkdownTitle'),
      name: exportName(fileName(), ' - highlights.md'),
      filters: [{ name: 'Markdown', extensions: ['md'] }],
      source: source ?? '',
    },
    text,
  );
}

// pdf-lib, staged into the program's resources; loaded on the first copy only.
const PDF_LIB = '../vendor/pdf-lib/pdf-lib.esm.min.js';

/** Asks where to save a copy of the open document with its highlights as annotations (`source`: its path), and saves it. */
export async function exportAnnotatedCopy(source) {
  if (!hasDocument()) return;
  const marks = documentMarks();
  if (marks.length === 0) {
    showToast(t('noMarks'));
    return;
  }
  let body;
  try {
    const [lib, bytes] = await Promise.all([import(PDF_LIB), reader.pdfDoc.getData()]);
    body = base64Of(await annotatedCopy(lib, bytes, marks));
  } catch (error) {
    showToast(t('exportFailed', { reason: String(error?.message ?? error) }));
    return;
  }
  await save(
    {
      title: t('exportPdfTitle'),
      name: exportName(fileName(), ' - highlights.pdf'),
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
      encoding: 'base64',
      source: source ?? '',
    },
    body,
  );
}
