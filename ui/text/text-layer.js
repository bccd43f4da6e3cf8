// The text over the shown page(s): PDF.js's text layer with its characters
// where the page draws their glyphs (glyph-spans.js), invisible until
// selected, the page's unlinked note and citation marks, its links and its
// notes without a drawing, in one
// labelled region per page that assistive technology reads. Built once a view stands on screen, never in
// front of it; a view leaving the screen takes its layers along. In zone
// zoom the region lies over the enlarged band, its layers at the band's
// scale and moved so that the band's part of the page lies in it.
import { TextLayer } from '../vendor/pdfjs/pdf.min.mjs';
import { el } from '../base/dom.js';
import { markFirst } from '../base/first-steps.js';
import { pageCount, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { cropFor, croppedArea } from '../surface/crop.js';
import { renderScale } from '../surface/draw.js';
import { addLayer, removeLayer, surfaceOffset } from '../surface/page-surface.js';
import { screenOrder } from '../surface/reading-direction.js';
import { visiblePages } from '../surface/spread.js';
import { isTurning } from '../surface/turn-state.js';
import { shownBand } from '../zone/zone-zoom.js';
import { boundedTextItems } from './bounded-items.js';
import { layGlyphs } from './glyph-spans.js';
import { buildLinkLayer } from './links.js';
import { buildNoteLayer } from './notes.js';
import { buildMarkLayer } from './peek-marks.js';
import { pageTextContent, rememberPageText } from '../document/page-text.js';
import { takePlace } from './wanted-place.js';

// The layers on screen: { n, region, textLayer, searchText }, left page first.
let shown = [];
let buildRun = 0;
// Settles when the build asked for last has ended (built, dropped or failed).
let building = Promise.resolve();
const builtListeners = [];

/** The text layers on screen now. */
export const shownTextLayers = () => shown;

// The page that held the web process when it stopped answering, shown again
// after the recovery: a view that holds it gets no text layers while its
// document is open.
let textless = null;

/** The view holding `page` of the document `docId` is shown without its text from now on. */
export function leaveWithoutText(docId, page) {
  textless = { docId, page };
}

const withoutText = (pages) => textless !== null && reader.docId === textless.docId && pages.includes(textless.page);

/** Calls `listener()` each time the layers of a view have been built. */
export function onTextLayersBuilt(listener) {
  builtListeners.push(listener);
}

function removeLayers() {
  for (const layer of shown) layer.textLayer.cancel?.();
  shown = [];
  removeLayer('text');
}

// A page cut to the margin crop shows `area` of its whole `viewport`: the
// region has the shown size and clips, its layers keep the whole page's size,
// moved so that the shown part lies in the region.
function regionFor(n, viewport, area, left) {
  const region = document.createElement('div');
  region.className = 'page-text';
  region.setAttribute('role', 'region');
  region.setAttribute('aria-label', t('pageRegion', { page: n, total: pageCount() }));
  region.dataset.page = String(n);
  region.style.left = `${left}px`;
  region.style.width = `${Math.floor(area.width)}px`;
  region.style.height = `${Math.floor(area.height)}px`;
  region.style.setProperty('--total-scale-factor', String(viewport.scale));
  return region;
}

function placeLayer(layer, viewport, area) {
  layer.style.inset = `${-area.y}px auto auto ${-area.x}px`;
  layer.style.width = `${viewport.width}px`;
  layer.style.height = `${viewport.height}px`;
}

// The part of the page a region shows: the page within its margin crop, or
// in zone zoom the band's third of it.
function shownArea(viewport, n, band) {
  const area = croppedArea(viewport, cropFor(reader.crop, n));
  if (!band) return area;
  return { x: area.x, y: area.y + area.height * band.top, width: band.width, height: band.height };
}

async function buildPage(doc, n, scale, left, band) {
  const { page, content } = await pageTextContent(doc, n);
  const viewport = page.getViewport({ scale: band?.scale ?? scale });
  const area = shownArea(viewport, n, band);
  const region = regionFor(n, viewport, area, band ? (band.wrap.clientWidth - band.width) / 2 : left);
  const container = document.createElement('div');
  container.className = 'textLayer';
  const items = boundedTextItems(content.items);
  const textLayer = new TextLayer({ textContentSource: { ...content, items }, container, viewport });
  // Sized here: this engine may not read the layer's own size rule.
  placeLayer(container, viewport, area);
  await textLayer.render();
  // Merged items (a page of a great many) carry approximate places anyway.
  if (items === content.items)
    layGlyphs({ textLayer, container, scale: viewport.scale, items, styles: content.styles, fonts: page.commonObjs });
  const links = await buildLinkLayer(doc, page, n, viewport).catch((error) => {
    console.warn('page links failed', error);
    return null;
  });
  const notes = await buildNoteLayer(page, viewport).catch((error) => {
    console.warn('page notes failed', error);
    return null;
  });
  const marks = buildMarkLayer(doc, n, page, content, viewport);
  region.append(container);
  for (const layer of [marks, links, notes]) {
    if (!layer) continue;
    placeLayer(layer, viewport, area);
    region.append(layer);
  }
  return {
    n,
    region,
    textLayer,
    viewport,
    area,
    searchText: rememberPageText(doc, n, items),
    width: Math.floor(area.width),
  };
}

// Room left above and to the left of a place a link shows.
const PLACE_MARGIN = 12;

// Scrolls the stage so that `point` of the shown page `layer` lies at its top
// left, on the axes the point names. A page that fits the stage has nothing to scroll.
function scrollToPlace(layer, point) {
  const stage = el('stage');
  const host = surfaceOffset();
  const [x, y] = layer.viewport.convertToViewportPoint(point.left ?? 0, point.top ?? 0);
  if (point.top !== null) stage.scrollTop = host.top + layer.region.offsetTop + y - layer.area.y - PLACE_MARGIN;
  if (point.left !== null) stage.scrollLeft = host.left + layer.region.offsetLeft + x - layer.area.x - PLACE_MARGIN;
}

// The band of zone zoom on screen, or null outside zone zoom.
async function bandOnScreen(doc) {
  if (!reader.partZoom) return null;
  return shownBand(await doc.getPage(reader.currentPage), reader.currentPage);
}

async function buildLayers(run) {
  const doc = reader.pdfDoc;
  if (!doc || run !== buildRun || isTurning()) return;
  const scale = renderScale();
  const band = await bandOnScreen(doc);
  if (reader.partZoom && !band) return;
  // Laid out from the left: a right-to-left book shows its later page there.
  const pages = band ? [reader.currentPage] : screenOrder(visiblePages(), reader.rtl);
  if (withoutText(pages)) return;
  const built = [];
  let left = 0;
  for (const n of pages) {
    const layer = await buildPage(doc, n, scale, left, band);
    if (run !== buildRun || reader.pdfDoc !== doc) {
      layer.textLayer.cancel();
      return;
    }
    left += layer.width;
    built.push(layer);
  }
  if (band && !band.wrap.isConnected) return;
  removeLayers();
  addLayer('text', ...built.map((layer) => layer.region));
  shown = built;
  markFirst('text-layer');
  const place = takePlace(built.map((layer) => layer.n));
  if (place)
    scrollToPlace(
      built.find((layer) => layer.n === place.n),
      place.point,
    );
  for (const listener of builtListeners) listener();
}

/** Builds the layers of the view now on screen, after its frame is drawn. */
export function textLayersAfterSettle() {
  const run = ++buildRun;
  building = new Promise((done) => {
    requestAnimationFrame(() =>
      setTimeout(() => {
        buildLayers(run)
          .catch((error) => console.warn('text layer failed', error))
          .finally(done);
      }, 0),
    );
  });
}

/** Settles once the layers of the view last shown are built, or their build has been dropped. */
export const textLayersBuilt = () => building;

/** Takes the layers away with the view that leaves; a build under way is dropped. */
export function textLayersLeave() {
  buildRun += 1;
  removeLayers();
}
