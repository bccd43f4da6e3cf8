// The language selector of the top bar and the user's switch of language.
import { el } from '../base/dom.js';
import { fillLangSelect, setLocale } from './i18n.js';
import { refreshDynamicLabels } from './labels.js';
import { renderBookmarkPanel } from '../panels/bookmarks.js';
import { openJumpBox } from '../panels/jump-box.js';
import { hasDocument } from '../base/reader.js';
import { renderRecents } from '../recents/recents.js';
import { store } from '../store/store.js';

export const syncLangSelects = (id) => fillLangSelect(el('langSelect'), id);

/** The user picked a language: switch, remember it, and relabel what the reader labels itself. */
export async function changeLocale(id) {
  await setLocale(id);
  // Kept even when its catalogue failed to load: the next start tries it again.
  store.data.settings.locale = id;
  store.save();
  syncLangSelects(id);
  refreshDynamicLabels();
  renderBookmarkPanel();
  renderRecents();
  if (hasDocument()) openJumpBox(false);
}

export function setupLangSelects(current) {
  syncLangSelects(current);
  const select = el('langSelect');
  select.addEventListener('change', () => changeLocale(select.value).catch((error) => console.error('language change failed', error)));
}
