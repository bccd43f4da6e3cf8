// The unlinked marks of a shown page that lead somewhere sure (a note marker,
// a citation): a box over each, which offers a peek at its note or entry and
// which the keyboard reaches like a link. Filled in once the page's marks are
// matched; a mark without a sure match gets no box.
import { t } from '../language/i18n.js';
import { pageMarkTargets } from '../peek/mark-targets.js';
import { offerPeek, togglePeekOfFocused } from '../peek/peek.js';
import { linkBox, linkTarget } from './link-target.js';

function markElement(mark, viewport) {
  const box = linkBox(viewport, [mark.box.left, mark.box.bottom, mark.box.right, mark.box.top]);
  const element = document.createElement('span');
  element.className = 'peek-mark';
  element.tabIndex = 0;
  element.setAttribute('role', 'button');
  element.setAttribute(
    'aria-label',
    t(mark.kind === 'note' ? 'peekNoteMark' : 'peekCitationMark', { label: mark.label }),
  );
  Object.assign(element.style, {
    left: `${box.left}px`,
    top: `${box.top}px`,
    width: `${box.width}px`,
    height: `${box.height}px`,
  });
  offerPeek(element, async () => mark.target, viewport.scale);
  // A button: Enter peeks as the peek key does.
  element.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    togglePeekOfFocused();
  });
  return element;
}

// The rectangles of the page's links: a mark under one is the link's to offer.
async function linkRects(page) {
  const annotations = await page.getAnnotations({ intent: 'display' });
  return annotations
    .filter((annotation) => linkTarget(annotation) && Array.isArray(annotation.rect))
    .map((a) => a.rect);
}

const underLink = (box, rects) => {
  const [x, y] = [(box.left + box.right) / 2, (box.top + box.bottom) / 2];
  return rects.some(
    ([x1, y1, x2, y2]) =>
      x >= Math.min(x1, x2) && x <= Math.max(x1, x2) && y >= Math.min(y1, y2) && y <= Math.max(y1, y2),
  );
};

async function fill(layer, doc, n, page, content, viewport) {
  const [marks, links] = await Promise.all([pageMarkTargets(doc, n, page, content.items), linkRects(page)]);
  layer.append(...marks.filter((mark) => !underLink(mark.box, links)).map((mark) => markElement(mark, viewport)));
}

/**
 * The layer of page n's marks at `viewport`, from its library `page` and text
 * `content`: empty at first, filled once they are matched. Marks a link
 * covers are left to it.
 */
export function buildMarkLayer(doc, n, page, content, viewport) {
  const layer = document.createElement('div');
  layer.className = 'mark-layer';
  fill(layer, doc, n, page, content, viewport).catch((error) => console.warn('page marks failed', error));
  return layer;
}
