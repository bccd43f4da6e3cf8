// The margin crop of the open document (C, the crop button): measured once
// from a sample of its pages, then remembered with its progress.
import { labelIconToggle } from '../base/dom.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader, setCrop } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { useDocument } from '../document/doc-lifetime.js';
import { docState, editDocState } from '../store/store.js';
import { cropBoxes, cropSamplePages, inkBounds, isCrop } from '../surface/crop.js';
import { drawSample } from '../document/page-sample.js';
import { refit } from './refit.js';

/** Width in pixels at which sample pages are drawn to find their print. */
const CROP_SAMPLE_WIDTH = 240;

/** The button names whether the margins are trimmed. */
export function applyCropLabel() {
  labelIconToggle('btnCrop', {
    on: !!reader.crop,
    state: t(reader.crop ? 'cropOn' : 'cropOff'),
    title: t('btnCropTitle'),
  });
}

/** The crop a document's saved progress keeps in force, or null. */
export const savedCrop = (saved) => (saved?.crop === true && isCrop(saved.cropBox) ? saved.cropBox : null);

async function printBounds(doc, n) {
  const page = await doc.getPage(n);
  const { width } = page.getViewport({ scale: 1 });
  const sample = await drawSample(page, CROP_SAMPLE_WIDTH / width);
  return sample ? inkBounds(sample.data, sample.width, sample.height) : null;
}

/** The crop of `doc`, measured on its sample pages; null when there is nothing to trim. */
async function measureCrop(doc) {
  const samples = [];
  for (const page of cropSamplePages(doc.numPages)) {
    try {
      samples.push({ page, bounds: await printBounds(doc, page) });
    } catch {
      // A page that cannot be drawn counts for nothing.
    }
  }
  return cropBoxes(samples);
}

// The document whose crop is being measured: C meanwhile waits for it.
let measuring = null;

async function measureOnce(doc) {
  if (measuring) return null;
  measuring = doc;
  showToast(t('cropMeasuring'));
  try {
    return await useDocument(doc, measureCrop);
  } finally {
    measuring = null;
  }
}

/** Trims the margins of every page of the open document, or shows them again. */
export async function toggleCrop() {
  if (!hasDocument() || measuring) return;
  const doc = reader.pdfDoc;
  const entry = docState();
  let crop = null;
  if (!reader.crop) {
    crop = isCrop(entry?.cropBox) ? entry.cropBox : await measureOnce(doc);
    if (reader.pdfDoc !== doc) return;
    if (!crop) {
      showToast(t('cropNothing'));
      return;
    }
  }
  setCrop(crop);
  editDocState((stored) => {
    stored.crop = crop !== null;
    if (crop) stored.cropBox = crop;
  });
  applyCropLabel();
  await refit();
  showToast(t(crop ? 'switchedCropOn' : 'switchedCropOff'));
}
