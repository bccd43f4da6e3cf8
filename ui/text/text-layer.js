// The text over the shown page(s): PDF.js's text layer, invisible until
// selected, and the page's links, in one labelled region per page that
// assistive technology reads. Built once a view stands on screen, never in
// front of it; a view leaving the screen takes its layers along.
import { TextLayer } from '../vendor/pdfjs/pdf.min.mjs';
import { el } from '../base/dom.js';
import { pageCount, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { cropFor, croppedArea } from '../pages/crop.js';
import { renderScale } from '../pages/render.js';
import { screenOrder } from '../spread/reading-direction.js';
import { visiblePages } from '../spread/spread.js';
import { isTurning } from '../turn/turn-state.js';
import { buildLinkLayer } from './links.js';
import { pageTextContent, rememberPageText } from './page-text.js';

// The layers on screen: { n, region, textLayer, searchText }, left page first.
let shown = [];
let buildRun = 0;
const builtListeners = [];

/** The text layers on screen now. */
export const shownTextLayers = () => shown;

/** Calls `listener()` each time the layers of a view have been built. */
export function onTextLayersBuilt(listener) {
  builtListeners.push(listener);
}

function removeLayers() {
  for (const layer of shown) layer.textLayer.cancel?.();
  shown = [];
  for (const region of el('pageHost').querySelectorAll(':scope > .page-text')) region.remove();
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

async function buildPage(doc, n, scale, left) {
  const { page, content } = await pageTextContent(doc, n);
  const viewport = page.getViewport({ scale });
  const area = croppedArea(viewport, cropFor(reader.crop, n));
  const region = regionFor(n, viewport, area, left);
  const container = document.createElement('div');
  container.className = 'textLayer';
  const textLayer = new TextLayer({ textContentSource: content, container, viewport });
  // Sized here: this engine may not read the layer's own size rule.
  placeLayer(container, viewport, area);
  await textLayer.render();
  const links = await buildLinkLayer(doc, page, n, viewport).catch((error) => {
    console.warn('page links failed', error);
    return null;
  });
  region.append(container);
  if (links) {
    placeLayer(links, viewport, area);
    region.append(links);
  }
  return { n, region, textLayer, searchText: rememberPageText(doc, n, content.items), width: Math.floor(area.width) };
}

async function buildLayers(run) {
  const doc = reader.pdfDoc;
  if (!doc || run !== buildRun || reader.partZoom || isTurning()) return;
  const scale = renderScale();
  // Laid out from the left: a right-to-left book shows its later page there.
  const pages = screenOrder(visiblePages(), reader.rtl);
  const built = [];
  let left = 0;
  for (const n of pages) {
    const layer = await buildPage(doc, n, scale, left);
    if (run !== buildRun || reader.pdfDoc !== doc) {
      layer.textLayer.cancel();
      return;
    }
    left += layer.width;
    built.push(layer);
  }
  const host = el('pageHost');
  removeLayers();
  host.append(...built.map((layer) => layer.region));
  shown = built;
  for (const listener of builtListeners) listener();
}

/** Builds the layers of the view now on screen, after its frame is drawn. */
export function textLayersAfterSettle() {
  const run = ++buildRun;
  requestAnimationFrame(() => setTimeout(() => buildLayers(run).catch((error) => console.warn('text layer failed', error)), 0));
}

/** Takes the layers away with the view that leaves; a build under way is dropped. */
export function textLayersLeave() {
  buildRun += 1;
  removeLayers();
}
