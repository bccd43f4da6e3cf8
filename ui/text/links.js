// The links of a shown page: a box over each Link annotation. Internal links
// show their page as a jump (and offer a peek at their target); web and mail
// addresses go to the system's handler; every other link does nothing.
import { openUrl } from '../base/bridge.js';
import { pageCount, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { outlineItemPage } from '../document/outline-tree.js';
import { offerPeek, peekTookClick } from '../peek/peek.js';
import { jumpToPage } from './history.js';
import { actionPage, destinationPoint, linkBox, linkTarget } from './link-target.js';
import { wantPlace } from './wanted-place.js';

// A page built to hurt may carry any number of annotations.
const MAX_LINKS_PER_PAGE = 2000;

// Where an internal link leads: `{ page, point }` (point null: the page as a whole), or null.
async function targetPlace(doc, target, from) {
  if (target.action) {
    const page = actionPage(target.action, from, pageCount());
    return page === null ? null : { page, point: null };
  }
  const page = await outlineItemPage(doc, { dest: target.dest });
  if (page === null || page < 1 || page > pageCount()) return null;
  const dest = typeof target.dest === 'string' ? await doc.getDestination(target.dest).catch(() => null) : target.dest;
  return { page, point: destinationPoint(dest) };
}

function follow(doc, target, from) {
  if (target.url) {
    openUrl(target.url).catch((error) => console.warn('link not opened', error));
    return;
  }
  targetPlace(doc, target, from)
    .then((place) => {
      if (!place || reader.pdfDoc !== doc) return null;
      wantPlace(place.page, place.point);
      return jumpToPage(place.page);
    })
    .catch((error) => console.warn('link not followed', error));
}

function linkElement(doc, target, box, from, scale) {
  const link = document.createElement('a');
  link.className = 'page-link';
  link.href = target.url ?? '#';
  if (target.url) link.title = target.url;
  link.setAttribute('aria-label', target.url ?? t('linkInside'));
  Object.assign(link.style, {
    left: `${box.left}px`,
    top: `${box.top}px`,
    width: `${box.width}px`,
    height: `${box.height}px`,
  });
  link.addEventListener('click', (event) => {
    event.preventDefault();
    event.stopPropagation();
    if (!peekTookClick(link)) follow(doc, target, from);
  });
  if (!target.url) offerPeek(link, () => targetPlace(doc, target, from), scale);
  // A press on a link is no start of a selection or a turn.
  link.addEventListener('mousedown', (event) => event.preventDefault());
  return link;
}

/** The layer of page n's links, for `page` shown at `viewport`. */
export async function buildLinkLayer(doc, page, n, viewport) {
  const annotations = await page.getAnnotations({ intent: 'display' });
  const layer = document.createElement('div');
  layer.className = 'link-layer';
  for (const annotation of annotations.slice(0, MAX_LINKS_PER_PAGE)) {
    const target = linkTarget(annotation);
    if (!target || !Array.isArray(annotation.rect)) continue;
    layer.append(linkElement(doc, target, linkBox(viewport, annotation.rect), n, viewport.scale));
  }
  return layer;
}
