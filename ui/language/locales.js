// The interface's ten languages and how the first start guesses one. Pure.

/** Locale ids in the order of the language selector. */
export const LOCALE_IDS = ['en', 'zh', 'hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur'];

export const LOCALE_NAMES = {
  en: 'English',
  zh: '简体中文',
  hi: 'हिन्दी',
  es: 'Español',
  ar: 'العربية',
  bn: 'বাংলা',
  fr: 'Français',
  ru: 'Русский',
  pt: 'Português',
  ur: 'اردو',
};

/** Locales written right to left. */
const RTL = new Set(['ar', 'ur']);

const COUNTRIES_OF = {
  en: ['US', 'GB', 'AU', 'CA', 'NZ', 'IE', 'ZA', 'NG', 'PH'],
  zh: ['CN', 'TW', 'HK', 'MO', 'SG'],
  hi: ['IN'],
  es: [
    'ES',
    'MX',
    'AR',
    'CO',
    'CL',
    'PE',
    'VE',
    'EC',
    'GT',
    'CU',
    'BO',
    'DO',
    'HN',
    'PY',
    'SV',
    'NI',
    'CR',
    'PA',
    'UY',
    'PR',
  ],
  ar: ['SA', 'AE', 'EG', 'IQ', 'MA', 'DZ', 'JO', 'KW', 'QA', 'BH', 'OM', 'LB', 'SY', 'YE', 'LY', 'TN', 'SD'],
  bn: ['BD'],
  fr: ['FR', 'BE', 'LU', 'MC', 'SN', 'CI', 'CM'],
  ru: ['RU', 'BY', 'KZ', 'KG', 'UZ'],
  pt: ['BR', 'PT', 'AO', 'MZ'],
  ur: ['PK'],
};

/** Two-letter country code (upper case) → locale id. */
export const COUNTRY_TO_LOCALE = Object.freeze(
  Object.fromEntries(Object.entries(COUNTRIES_OF).flatMap(([id, codes]) => codes.map((code) => [code, id]))),
);

export const isLocaleId = (id) => LOCALE_IDS.includes(id);

/** Value of the document's language attribute for a locale id. */
export function documentLanguage(id) {
  if (id === 'zh') return 'zh-CN';
  if (id === 'pt') return 'pt-BR';
  return id;
}

/** Writing direction of a locale id. */
export const textDirection = (id) => (RTL.has(id) ? 'rtl' : 'ltr');

/**
 * The first of the web view's language tags that names one of the ten, by
 * the part before the first "-" in any case (pt-PT → pt, EN-us → en); null
 * when none does. A tag written with "_" does not match.
 */
export function localeFromLanguages(tags) {
  for (const tag of tags ?? []) {
    const id = String(tag).split('-')[0].toLowerCase();
    if (isLocaleId(id)) return id;
  }
  return null;
}

/** The country code of a trace answer's first "loc=" line (letters, digits, underscores), or null. */
export function countryFromTrace(body) {
  for (const line of String(body).split('\n')) {
    const match = /^loc=(\w+)/.exec(line);
    if (match) return match[1];
  }
  return null;
}

/** The locale of a country code, or null for a country not in the table. */
export const localeOfCountry = (code) =>
  code && Object.hasOwn(COUNTRY_TO_LOCALE, code) ? COUNTRY_TO_LOCALE[code] : null;
