// Which voice reads a book, and in which language: the book's own language
// (its /Lang, else guessed from its text), else the interface's; the voice the
// reader chose for that language before, else the first voice that speaks it.
// Pure.

// Words frequent in running text of the Latin-script interface languages.
const COMMON_WORDS = {
  en: ['the', 'and', 'of', 'to', 'is', 'in', 'that', 'it', 'was', 'with'],
  fr: ['le', 'la', 'les', 'et', 'des', 'est', 'une', 'dans', 'que', 'du'],
  es: ['el', 'los', 'las', 'y', 'que', 'del', 'es', 'una', 'por', 'con'],
  pt: ['o', 'os', 'as', 'e', 'que', 'do', 'da', 'não', 'uma', 'com'],
};
// Scripts that name their language among the ten; Urdu is Arabic script with its own letters.
const SCRIPTS = [
  ['ru', /\p{Script=Cyrillic}/gu],
  ['zh', /\p{Script=Han}/gu],
  ['hi', /\p{Script=Devanagari}/gu],
  ['bn', /\p{Script=Bengali}/gu],
  ['ar', /\p{Script=Arabic}/gu],
];
const URDU_LETTERS = /[ٹڈڑںےۓھ]/gu;

/** The language a text is most likely written in, among the ten, or null when it says too little. */
export function guessLanguage(text) {
  const letters = (text.match(/[\p{L}\p{M}]/gu) ?? []).length;
  if (letters < 40) return null;
  for (const [language, script] of SCRIPTS) {
    const count = (text.match(script) ?? []).length;
    if (count > letters / 2) {
      if (language === 'ar' && (text.match(URDU_LETTERS) ?? []).length > count / 50) return 'ur';
      return language;
    }
  }
  const words = text.toLowerCase().match(/\p{L}+/gu) ?? [];
  let best = null;
  let bestCount = 0;
  for (const [language, common] of Object.entries(COMMON_WORDS)) {
    const set = new Set(common);
    const count = words.filter((word) => set.has(word)).length;
    if (count > bestCount) [best, bestCount] = [language, count];
  }
  return bestCount >= 3 ? best : null;
}

/** The language to read in: the document's tag, else the guess from its text, else the interface's. */
export function readingLanguage({ documentLanguage, sampleText, interfaceLanguage }) {
  const tag = typeof documentLanguage === 'string' ? documentLanguage.trim() : '';
  if (/^[a-z]{2,3}(?:[-_][a-z0-9]{1,8})*$/i.test(tag)) return tag.replace('_', '-');
  return guessLanguage(sampleText ?? '') ?? interfaceLanguage ?? 'en';
}

const primary = (tag) => (tag ?? '').toLowerCase().split(/[-_]/)[0];
// Voices name some languages otherwise: espeak-ng's Chinese is Mandarin
// (cmn) or Cantonese (yue).
const SPOKEN_AS = { zh: ['zh', 'cmn', 'yue'] };
// Where a book says only its language, the variety the speech service reads
// it with before its voices are listed: the same voice from the first sentence on.
const USUAL_VARIETY = {
  en: 'en-gb',
  fr: 'fr-fr',
  es: 'es',
  pt: 'pt',
  zh: 'cmn',
  ar: 'ar',
  ru: 'ru',
  hi: 'hi',
  bn: 'bn',
  ur: 'ur',
};

/**
 * The voice for `language` among `voices` ([{ name, language }]): `chosen`
 * (the reader's earlier choice for this language) while it speaks it, else
 * the voice of exactly that tag, else the language's usual variety, else the
 * first of that language; null when none speaks it.
 */
export function pickVoice(voices, language, chosen = null) {
  const wanted = primary(language);
  const names = SPOKEN_AS[wanted] ?? [wanted];
  const speaks = voices.filter((voice) => names.includes(primary(voice.language)));
  const tagged = (tag) => speaks.find((voice) => voice.language.toLowerCase() === tag);
  return (
    speaks.find((voice) => voice.name === chosen) ??
    tagged(language.toLowerCase()) ??
    tagged(USUAL_VARIETY[wanted]) ??
    tagged(wanted) ??
    speaks[0] ??
    null
  );
}

/** The key a chosen voice is remembered under: the language without its region. */
export const voiceKey = primary;
