// The language request: its text, its mail link, and handing it over (the
// store, the clipboard, the mail program). The text is English in every
// interface language; it goes to the makers.

export const LANG_REQUEST_MAIL = 'hello@lirrow.app';
const PRODUCT_DOMAIN = 'lirrow.app';
export const APP_VERSION = '2.8.3';

/** The request text: four lines, a fifth for a note that is not blank. */
export function buildLangRequestMessage(lang, note, locale) {
  const lines = [
    `[Lirrow / ${PRODUCT_DOMAIN} \u2014 language request]`,
    `Desired language: ${String(lang ?? '').trim()}`,
    `Current UI: ${locale}`,
    `App version: ${APP_VERSION}`,
  ];
  const trimmedNote = String(note ?? '').trim();
  if (trimmedNote) lines.push(`Note: ${trimmedNote}`);
  return lines.join('\n');
}

// A lone surrogate (pasted from a broken text) becomes U+FFFD instead of making the encoding throw.
const encode = (text) => encodeURIComponent(String(text).toWellFormed());

/** The mailto link; subject and body in URI-component encoding. */
export const langRequestMailLink = (subject, body) =>
  `mailto:${LANG_REQUEST_MAIL}?subject=${encode(subject)}&body=${encode(body)}`;

async function copyText(clipboard, text) {
  try {
    await clipboard?.writeText(text);
  } catch {
    // A refused clipboard costs only the copy; the mail still opens.
  }
}

/**
 * Hands a request over: records it (`persist`), copies its text to the
 * clipboard, opens the mail link (`openLink`), then `onDone`. A blank
 * language calls `onEmpty` and nothing else. True when handed over.
 */
export async function submitLangRequest({
  lang,
  note,
  locale,
  subject,
  onEmpty,
  onDone,
  persist,
  clipboard = globalThis.navigator?.clipboard,
  openLink = (url) => {
    location.href = url;
  },
  now = Date.now,
}) {
  const language = String(lang ?? '').trim();
  if (!language) {
    onEmpty?.();
    return false;
  }
  const text = buildLangRequestMessage(language, note, locale);
  persist?.({ lang: language, note: String(note ?? '').trim(), ui: locale, ts: now() });
  await copyText(clipboard, text);
  openLink(langRequestMailLink(subject, text));
  onDone?.();
  return true;
}
