// Which languages a scanned page is recognised in, pure: the reader's choice,
// else the book's own language (its /Lang), else the interface's. Each of the
// interface's languages has its recognition data named by its code.
const CODES = Object.freeze({
  en: 'eng',
  zh: 'chi_sim',
  hi: 'hin',
  es: 'spa',
  ar: 'ara',
  bn: 'ben',
  fr: 'fra',
  ru: 'rus',
  pt: 'por',
  ur: 'urd',
});

/** The recognition languages offered, by interface locale id. */
export const RECOGNITION_LOCALES = Object.freeze(Object.keys(CODES));

/** The recognition code of a language tag ("fr-CA" → "fra"), or null for one without data. */
function recognitionCode(tag) {
  if (typeof tag !== 'string') return null;
  const primary = tag.trim().toLowerCase().split(/[-_]/)[0];
  return CODES[primary] ?? null;
}

/**
 * The languages for the recognizer ("fra", "eng+fra"): `chosen` (locale ids,
 * the reader's choice) when given, else the book's tag, else the interface's locale.
 */
export function recognitionLanguages({ chosen = [], bookTag = null, locale = 'en' }) {
  const codes = chosen.map(recognitionCode).filter(Boolean);
  if (codes.length === 0) codes.push(recognitionCode(bookTag) ?? recognitionCode(locale) ?? 'eng');
  return [...new Set(codes)].join('+');
}
