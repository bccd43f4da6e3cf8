// The language-request panel, and the support buttons beside its openers.
import { openUrl } from '../base/bridge.js';
import { el } from '../base/dom.js';
import { getLocale, t, tPlain } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { persistLangRequest } from '../store/store.js';
import { submitLangRequest } from './lang-request.js';

const LANG_REQUEST_SENT_MS = 3400;
/** The support page; the host lets the browser open this address. */
const SUPPORT_URL = 'https://buymeacoffee.com/lirrow';

function openLangRequestBox() {
  el('langRequestInput').value = '';
  el('langRequestNote').value = '';
  el('langRequestBox').classList.remove('closed');
  el('langRequestInput').focus();
}

export function closeLangRequestBox() {
  el('langRequestBox').classList.add('closed');
}

export const langRequestOpen = () => !el('langRequestBox').classList.contains('closed');

/** Sends what the panel holds (its button, Enter in the language field). */
export function sendLangRequest() {
  const lang = el('langRequestInput').value;
  return submitLangRequest({
    lang,
    note: el('langRequestNote').value,
    locale: getLocale(),
    subject: tPlain('langRequestMailSubject', { lang: lang.trim() }),
    onEmpty: () => showToast(t('langRequestEmpty')),
    onDone: () => {
      closeLangRequestBox();
      showToast(t('langRequestSent'), LANG_REQUEST_SENT_MS);
    },
    persist: persistLangRequest,
  });
}

/** Opens the support page in the default browser, else in a new browsing context. */
async function openSupportUrl() {
  try {
    await openUrl(SUPPORT_URL);
    return;
  } catch (error) {
    console.error('open support url failed', error);
  }
  window.open(SUPPORT_URL, '_blank', 'noopener,noreferrer');
}

const report = (label) => (error) => console.error(label, error);

export function setupLangRequest() {
  el('btnLangRequest').addEventListener('click', openLangRequestBox);
  el('btnLangRequestStart').addEventListener('click', openLangRequestBox);
  el('btnLangRequestClose').addEventListener('click', closeLangRequestBox);
  el('btnLangRequestSubmit').addEventListener('click', () =>
    sendLangRequest().catch(report('language request failed')),
  );
  // A click on the dimmed backdrop closes the panel; one inside the panel does not.
  el('langRequestBox').addEventListener('click', (event) => {
    if (event.target === el('langRequestBox')) closeLangRequestBox();
  });
}

export function setupSupport() {
  el('btnSupport').addEventListener('click', () => openSupportUrl());
  el('btnSupportStart').addEventListener('click', () => openSupportUrl());
}
