// Thumbnails of page 1: a small JPEG data URL, drawn from an open document.
import { useDocument } from '../document/doc-lifetime.js';
import { drawThumb } from '../surface/page-thumb.js';
import { THUMB_JPEG_Q, thumbScale } from './recent-list.js';

async function renderThumb(doc) {
  const page = await doc.getPage(1);
  try {
    const canvas = await drawThumb(page, { scale: thumbScale(page.getViewport({ scale: 1 }).width) });
    return canvas.toDataURL('image/jpeg', THUMB_JPEG_Q);
  } finally {
    page.cleanup();
  }
}

/** The thumbnail of the document's page 1, or null; the document stays alive meanwhile. */
export async function captureThumbFromDoc(doc) {
  try {
    return await useDocument(doc, renderThumb);
  } catch (error) {
    console.warn('thumb capture failed', error);
    return null;
  }
}
