// The least a page can do to show page 1 of a PDF in this shell: PDF.js, the
// file's bytes from the host, page 1 fitted into the window at the device
// pixel ratio. Nothing else, so it is the floor the reader's first page is
// measured against. The path comes from `?path=` or the launch argument.
// It marks the steps the reader marks too (`modules-loaded`, `document-parsed`)
// and `first-page` in the frame that shows the page; a failure goes to
// window.__yardstickError. Paths are absolute: the benchmark also serves this
// page as lirrow://app/index.html.
import { getDocument, GlobalWorkerOptions, PDFWorker } from '/vendor/pdfjs/pdf.min.mjs';

const INLINE_MAX = 64 * 1024 * 1024;
const CHUNK = 16 * 1024 * 1024;
const MARGIN = 48;

GlobalWorkerOptions.workerSrc = '/vendor/pdfjs/pdf.worker.min.mjs';
const OPTIONS = {
  cMapUrl: '/vendor/pdfjs/cmaps/',
  cMapPacked: true,
  standardFontDataUrl: '/vendor/pdfjs/standard_fonts/',
  wasmUrl: '/vendor/pdfjs/wasm/',
};

performance.mark('modules-loaded');
// Started before the bytes arrive, as the reader does.
const worker = new PDFWorker({ name: 'yardstick' });
const shell = window.__shell;

async function readBytes(path) {
  const size = await shell.invoke('pdf_file_size', { path });
  if (size <= INLINE_MAX) {
    const response = await fetch(shell.fileUrl(path));
    if (!response.ok) throw new Error(`fetch: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }
  const bytes = new Uint8Array(size);
  for (let offset = 0; offset < size;) {
    const len = Math.min(CHUNK, size - offset);
    const chunk = new Uint8Array(await shell.invoke('read_pdf_chunk', { path, offset, len }));
    if (chunk.byteLength === 0) throw new Error(`empty read at ${offset}`);
    bytes.set(chunk.subarray(0, len), offset);
    offset += Math.min(chunk.byteLength, len);
  }
  return bytes;
}

async function showFirstPage() {
  const path = new URLSearchParams(location.search).get('path') ?? (await shell.invoke('take_launch_pdf'));
  if (!path) throw new Error('no PDF path: give ?path= or start with a PDF');
  const doc = await getDocument({ data: await readBytes(path), ...OPTIONS, worker }).promise;
  performance.mark('document-parsed');
  const page = await doc.getPage(1);
  const { width, height } = page.getViewport({ scale: 1 });
  const scale = Math.min((innerWidth - MARGIN) / width, (innerHeight - MARGIN) / height);
  const dpr = devicePixelRatio || 1;
  const viewport = page.getViewport({ scale: scale * dpr });
  const canvas = document.createElement('canvas');
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  canvas.style.width = `${Math.floor(viewport.width / dpr)}px`;
  canvas.style.height = `${Math.floor(viewport.height / dpr)}px`;
  await page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
  document.body.append(canvas);
  requestAnimationFrame(() => performance.mark('first-page'));
}

showFirstPage().catch((error) => {
  window.__yardstickError = String(error?.message ?? error);
  console.error('yard-stick failed', error);
});
