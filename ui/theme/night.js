// Night reading: the interface in the theme's dark variant and the pages
// light on dark. The choice is kept in the settings; until the reader makes
// one, it follows the desktop's dark preference (GTK's, which the web view
// hands the page as `prefers-color-scheme`).
import { el } from '../base/dom.js';
import { hasDocument, reader } from '../base/reader.js';
import { nightPages, setNightPages } from '../surface/night-page.js';
import { bumpGeneration } from '../surface/picture-cache.js';
import { showPage } from '../surface/show.js';
import { changeSettings, store } from '../store/store.js';

const desktopPrefersDark = () => globalThis.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;

function apply(on) {
  setNightPages(on);
  document.documentElement.classList.toggle('night', on);
  el('btnNight').setAttribute('aria-pressed', String(on));
}

/** Night reading as the settings say, or as the desktop prefers when they say nothing. */
export function initNight() {
  const saved = store.data.settings.night;
  apply(typeof saved === 'boolean' ? saved : desktopPrefersDark());
}

/** Switches night reading and draws the view on screen anew. */
export async function toggleNight() {
  const on = !nightPages();
  changeSettings({ night: on });
  apply(on);
  if (!hasDocument()) return;
  bumpGeneration();
  await showPage(reader.currentPage);
}
