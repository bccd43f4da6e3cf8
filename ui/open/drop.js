// Files dragged onto the window: the host reports the drag as events.
import { listen } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { isPdfName } from '../document/file-read.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';

/** The dropped paths: a list, or a record whose `paths` holds one. */
export function droppedPaths(payload) {
  if (Array.isArray(payload)) return payload;
  if (Array.isArray(payload?.paths)) return payload.paths;
  return [];
}

/** The first path with a ".pdf" name, in any letter case. */
export const firstPdfPath = (paths) => paths.find(isPdfName) ?? null;

export function bindDrop(openPath) {
  const mask = el('dropMask');
  listen('drag-enter', () => mask.classList.remove('closed'));
  listen('drag-leave', () => mask.classList.add('closed'));
  listen('drag-drop', ({ payload }) => {
    mask.classList.add('closed');
    const paths = droppedPaths(payload);
    const pdf = firstPdfPath(paths);
    if (pdf) openPath(pdf);
    else if (paths.length) showToast(t('pdfOnly'));
  });
}
