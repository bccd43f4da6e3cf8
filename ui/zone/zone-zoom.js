// Zone zoom: the top, middle or bottom third of the current page enlarged to
// the reading area's width, drawn afresh by the library at its own scale so
// that it stays sharp. Single view, upright only; any other change of view
// ends it, a window resize renders it again for the new size.
import { useDocument } from '../document/doc-lifetime.js';
import { el } from '../base/dom.js';
import { emit } from '../base/events.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { hasDocument, reader, setPartZoom } from '../base/reader.js';
import { zoneKey } from '../surface/render-cache.js';
import { cachedPicture, pinPicture, renderGeneration } from '../surface/picture-cache.js';
import { createPicture, drawPage, renderScale, renderView, shownPageSize } from '../surface/draw.js';
import {
  clearBandLayout,
  mountBand,
  mountView,
  shownBand as bandElement,
  shownPicture,
  viewBox,
} from '../surface/page-surface.js';
import { spreadActive } from '../surface/spread.js';
import { isTurning } from '../surface/turn-state.js';
import { availableArea, heightFraction, pointInBox, sectionLayout, zoneSourceTop } from '../surface/zone-geometry.js';

const PART_ZOOM_KEY = { top: 'partTop', middle: 'partMiddle', bottom: 'partBottom' };
const KEY_LETTER = { top: 'U', middle: 'M', bottom: 'L' };

// The whole-page picture that was on screen when zone zoom began, kept (and
// pinned, so the cache cannot clear it) to be put back when it ends.
let partZoomBaseCanvas = null;
let unpinBase = () => {};

function keepBase(picture) {
  partZoomBaseCanvas = picture;
  unpinBase = pinPicture(picture);
}

function forgetBase() {
  unpinBase();
  unpinBase = () => {};
  partZoomBaseCanvas = null;
}

/** Ends a running zone zoom and forgets the whole-page picture it keeps. */
export function endZoneZoom() {
  setPartZoom(null);
  forgetBase();
}

/** Any other change of view ends zone zoom (a view-leaving listener). */
export function endZoneZoomFor({ by }) {
  if (by !== 'zone') endZoneZoom();
}

/** A whole page mounted by a show or a turn stands without the zone layout (a view-mounted listener). */
export function clearZoneLayoutFor({ by }) {
  if (by !== 'zone') clearBandLayout();
}

/** The area a section fills: the stage's inner size less the fit margins. */
function partStageSize() {
  const stage = el('stage');
  return availableArea(stage.offsetWidth, stage.offsetHeight);
}

// The section of page n (a library page) at the size the reading area gives it.
function sectionLayoutOf(page, n) {
  const { width, height } = shownPageSize(page, n);
  return sectionLayout({ pageWidth: width, pageHeight: height, renderScale: renderScale(), area: partStageSize() });
}

/**
 * The band of page n on screen in zone zoom, for what is laid over it: the
 * wrapper it lies in, its scale (layout pixels per PDF unit), its display
 * size, and where it starts as a fraction of the page's height. Null when
 * no band is on screen.
 */
export function shownBand(page, n) {
  const wrap = bandElement();
  if (!reader.partZoom || !wrap) return null;
  const layout = sectionLayoutOf(page, n);
  return {
    wrap,
    scale: layout.scale,
    width: Math.floor(layout.displayWidth),
    height: Math.floor(layout.displayHeight),
    top: zoneSourceTop(reader.partZoom, 1),
  };
}

/**
 * The section picture of `zone` of page n at the size the reading area gives
 * it, from the cache or drawn now; null when the generation changed meanwhile.
 */
function renderPartSection(n, zone) {
  return useDocument(reader.pdfDoc, async (doc) => {
    const page = await doc.getPage(n);
    const layout = sectionLayoutOf(page, n);
    // The whole page, drawn like any page: within the render bound and the
    // bitmap limit, and cancelled by a new generation.
    return cachedPicture(zoneKey(n, zone, layout.scale), layout.scale, async (seq) => {
      const whole = await drawPage(doc, n, layout.scale, seq);
      try {
        if (seq !== renderGeneration()) return null;
        const dpr = globalThis.devicePixelRatio || 1;
        const section = createPicture({
          bitmapWidth: Math.floor(layout.displayWidth * dpr),
          bitmapHeight: Math.floor(layout.displayHeight * dpr),
          displayWidth: Math.floor(layout.displayWidth),
          displayHeight: Math.floor(layout.displayHeight),
        });
        const rows = whole.height / 3;
        section
          .getContext('2d')
          .drawImage(
            whole,
            0,
            zoneSourceTop(zone, whole.height),
            whole.width,
            rows,
            0,
            0,
            section.width,
            section.height,
          );
        return section;
      } finally {
        whole.width = 0;
        whole.height = 0;
      }
    });
  });
}

async function showWholePage() {
  let picture = partZoomBaseCanvas ?? shownPicture();
  forgetBase();
  picture ??= await renderView(reader.currentPage);
  if (!picture || reader.partZoom) return;
  mountView(picture);
  emit('view-mounted', { by: 'zone' });
  emit('view-settled');
}

/**
 * Brings the screen in line with `reader.partZoom`. While a section renders, the
 * screen keeps what it shows (the whole page, or the previous zone's band).
 */
async function applyPartZoomView() {
  if (!reader.partZoom) {
    await showWholePage();
    return;
  }
  const zone = reader.partZoom;
  const whole = shownPicture();
  if (whole && !partZoomBaseCanvas) keepBase(whole);
  const section = await renderPartSection(reader.currentPage, zone);
  // Only the zone still chosen is mounted, so the screen ends with the latest choice.
  if (!section || reader.partZoom !== zone) return;
  emit('view-leaving', { by: 'zone' });
  mountBand(section, zone, partStageSize());
  emit('view-settled');
}

/** Enters zone zoom of `zone`, switches to it from another, or leaves it; with a toast. */
export async function togglePartZoom(zone) {
  if (!hasDocument() || isTurning()) return;
  if (reader.rotation !== 0) {
    showToast(t('partZoomLandscapeOnly'));
    return;
  }
  if (spreadActive()) {
    showToast(t('partZoomNoSpread'));
    return;
  }
  setPartZoom(reader.partZoom === zone ? null : zone);
  try {
    await applyPartZoomView();
  } catch (error) {
    // A section the library cannot draw leaves the whole page on screen.
    console.warn('zone zoom failed', error);
  }
  if (reader.partZoom)
    showToast(t('partZoomToast', { zone: t(PART_ZOOM_KEY[reader.partZoom]), key: KEY_LETTER[reader.partZoom] }));
  else showToast(t('restoredFullPage'));
}

/** Leaves zone zoom without a toast (Escape). */
export async function clearPartZoom() {
  if (!reader.partZoom) return;
  setPartZoom(null);
  await applyPartZoomView();
}

/** Shows `zone` again after a re-layout showed the page whole (a window resize). */
export async function restorePartZoom(zone) {
  setPartZoom(zone);
  forgetBase();
  await applyPartZoomView();
}

/** Whether a click (window coordinates) lies on the shown page or band, edges included. */
export function clickOnPage(event) {
  const box = viewBox();
  return box !== null && pointInBox({ x: event.clientX, y: event.clientY }, box);
}

/** The click's height within the shown page or band: 0 at its top, 1 at its bottom. */
export function pageClickYFraction(event) {
  const box = viewBox();
  return box ? heightFraction({ y: event.clientY }, box) : 0;
}
