// The page surface: the one owner of the page host (#pageHost). It mounts the
// view on screen (a page or spread picture, or zone zoom's band) and keeps the
// layers that features lay over it, each under its name, in one order: the
// pictures first, the ribbons and a turn's overlay last. Other modules read
// what is shown through it and never change the host's children themselves.
import { el } from '../base/dom.js';
import { pageCount, reader } from '../base/reader.js';
import { spreadActive } from './spread.js';

// Lowest first. 'picture': the page pictures (two while a slide runs);
// 'band': zone zoom's wrapper of its section; 'marks': the reader's
// highlights, beneath the text so that it can still be selected; 'text':
// each shown page's text region (text layer, find marks, links); 'speech':
// the mark of the sentence read aloud; 'markers': the highlights' handles and
// note markers; 'ribbon': the bookmark ribbons; 'turn': the curl's overlay.
const LAYER_ORDER = ['picture', 'band', 'marks', 'text', 'speech', 'markers', 'ribbon', 'turn'];
// The layers that follow the page's text: in zone zoom they lie in the band with its section.
const BAND_LAYERS = new Set(['marks', 'text', 'speech', 'markers']);
const BAND_CLASSES = ['part-top', 'part-middle', 'part-bottom'];

const host = () => el('pageHost');
const rankOf = (name) => {
  const rank = LAYER_ORDER.indexOf(name);
  if (rank < 0) throw new Error(`unknown page layer "${name}"`);
  return rank;
};
const layersOf = (name) => [...host().querySelectorAll(`:scope > [data-layer="${name}"]`)];

/**
 * Gives the page host the display size of `picture`. The cover of a
 * right-to-left book in spread view stands on the right, where the pairs'
 * first page lies.
 */
export function sizeHostTo(picture) {
  const pageHost = host();
  pageHost.style.width = picture.style.width;
  pageHost.style.height = picture.style.height;
  pageHost.classList.toggle('cover-right', reader.rtl && spreadActive() && reader.currentPage === 1 && pageCount() > 1);
}

/**
 * Lays `elements` over the view as the layer `name`, above the layers before
 * it in the order and below those after it. In zone zoom, the text and the
 * highlights and the sentence's mark lie in the band with its section.
 */
export function addLayer(name, ...elements) {
  const rank = rankOf(name);
  for (const element of elements) element.dataset.layer = name;
  const band = shownBand();
  const parent = band && BAND_LAYERS.has(name) ? band : host();
  const above = [...parent.children].find((child) => rankOf(child.dataset.layer ?? 'picture') > rank);
  if (above) above.before(...elements);
  else parent.append(...elements);
}

/** Takes the layer `name` off the view, wherever it lies (the band's text too). */
export function removeLayer(name) {
  rankOf(name);
  for (const layer of host().querySelectorAll(`[data-layer="${name}"]`)) layer.remove();
}

/** The elements of the layer `name` (the band's text included). */
export const layerElements = (name) => [...host().querySelectorAll(`[data-layer="${name}"]`)];

/** Makes `picture` the one view on screen: every layer before it goes, the host takes its size. */
export function mountView(picture) {
  clearBandLayout();
  host().replaceChildren();
  picture.className = 'page-layer base';
  picture.style.position = '';
  picture.style.transform = '';
  sizeHostTo(picture);
  addLayer('picture', picture);
}

/** The whole page or spread picture on screen, or null (none, or zone zoom's band). */
export const shownPicture = () => host().querySelector(':scope > .page-layer.base');

/** Zone zoom's band on screen (the wrapper of its section), or null. */
export const shownBand = () => layersOf('band')[0] ?? null;

/**
 * Shows zone zoom's `section` of the page, in a band of the given size that
 * clips it, in place of what the host showed. `zone` names the third shown.
 */
export function mountBand(section, zone, { width, height }) {
  const pageHost = host();
  pageHost.classList.remove(...BAND_CLASSES);
  pageHost.classList.add(`part-${zone}`);
  pageHost.style.width = `${width}px`;
  pageHost.style.height = `${height}px`;
  pageHost.style.overflow = 'hidden';
  const band = document.createElement('div');
  band.className = 'part-zoom-wrap';
  band.style.height = section.style.height;
  section.className = 'page-layer base';
  band.append(section);
  pageHost.replaceChildren();
  addLayer('band', band);
}

/**
 * Takes zone zoom's layout (band, classes, clipping) off the host. Its size
 * is left: whoever shows the next picture sizes the host to it.
 */
export function clearBandLayout() {
  const pageHost = host();
  shownBand()?.remove();
  pageHost.classList.remove(...BAND_CLASSES);
  pageHost.style.overflow = '';
}

/** The box on screen that clicks are measured against: the band in zone zoom, else the page; or null. */
export function viewBox() {
  const target = shownBand() ?? host().querySelector('.page-layer.base');
  return target?.getBoundingClientRect() ?? null;
}

/** Where the page host lies in the stage's scrolled content (layout pixels). */
export const surfaceOffset = () => ({ top: host().offsetTop, left: host().offsetLeft });

/** Whether `node` lies on the page surface. */
export const onSurface = (node) => host().contains(node);
