// The language selector of the top bar and the user's switch of language.
import { el } from '../base/dom.js';
import { fillLangSelect, getLocale, setLocale } from '../language/i18n.js';
import { keptSelectWidth, selectWidthEntry } from '../language/select-width.js';
import { sameJson } from '../store/store-merge.js';
import { changeSettings, store } from '../store/store.js';

// The width the selector takes in the bar. Its computed width is the border box
// in CSS pixels, as the selector sizes its border box, whatever the window's
// rotation. In the bar's menu it is hidden or stretched to the menu's width, so
// there a copy of it is measured in the bar, unseen.
function widthInBar(select) {
  if (!el('moreMenu').contains(select)) return Number.parseFloat(getComputedStyle(select).width);
  const copy = select.cloneNode(true);
  copy.removeAttribute('id');
  copy.style.cssText = 'position: absolute; visibility: hidden;';
  el('topbar').querySelector('.topbar-right').append(copy);
  const width = Number.parseFloat(getComputedStyle(copy).width);
  copy.remove();
  return width;
}

// The selector's own width with all ten names, kept for the next start (select-width.js).
function keepSelectWidth(select) {
  const width = widthInBar(select);
  if (!(width > 0)) return;
  const entry = selectWidthEntry(getLocale(), width);
  if (sameJson(store.data.settings.langSelectWidth, entry)) return;
  changeSettings({ langSelectWidth: entry });
}

/** All ten names in the selector, `id` chosen, at the width they need. */
function syncLangSelects(id) {
  const select = el('langSelect');
  fillLangSelect(select, id);
  select.style.width = '';
  keepSelectWidth(select);
}

/** The user picked a language: switch (the views relabel themselves on 'language-changed') and remember it. */
async function changeLocale(id) {
  await setLocale(id);
  // Kept even when its catalogue failed to load: the next start tries it again.
  changeSettings({ locale: id });
  syncLangSelects(id);
}

/**
 * The selector at start: with a width kept from an earlier run, only the chosen
 * name, at that width, until `completeLangSelects`; all ten otherwise.
 */
export function setupLangSelects(current) {
  const select = el('langSelect');
  const width = keptSelectWidth(store.data.settings.langSelectWidth, current);
  if (width) {
    fillLangSelect(select, current, { chosenOnly: true });
    select.style.width = `${width}px`;
  } else {
    fillLangSelect(select, current);
  }
  select.addEventListener('change', () =>
    changeLocale(select.value).catch((error) => console.error('language change failed', error)),
  );
}

/** Once the first page is on screen (or the start screen is): every name in the selector, and its width kept. */
export const completeLangSelects = () => syncLangSelects(el('langSelect').value);
