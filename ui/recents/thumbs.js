// Thumbnails of page 1: a small JPEG data URL, drawn from an open document.
import { useDocument } from '../document/doc-lifetime.js';
import { THUMB_JPEG_Q, thumbScale } from './recent-list.js';

async function renderThumb(doc) {
  const page = await doc.getPage(1);
  const viewport = page.getViewport({ scale: thumbScale(page.getViewport({ scale: 1 }).width) });
  const canvas = document.createElement('canvas');
  canvas.width = Math.ceil(viewport.width);
  canvas.height = Math.ceil(viewport.height);
  const ctx = canvas.getContext('2d');
  // JPEG keeps no transparency: the page's ground is white, not black.
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  try {
    await page.render({ canvasContext: ctx, viewport }).promise;
  } finally {
    page.cleanup();
  }
  return canvas.toDataURL('image/jpeg', THUMB_JPEG_Q);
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
