// Counted texts. A catalogue entry is either one text or, for a text that
// names a count ("/ {n} pages"), an object of texts keyed by the language's
// plural categories (zero, one, two, few, many, other), "other" always
// present. The count is the parameter `n`.

const CATEGORIES = ['zero', 'one', 'two', 'few', 'many', 'other'];

/** Whether a catalogue entry is a set of plural forms. */
export function isPluralForms(entry) {
  if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) return false;
  if (typeof entry.other !== 'string') return false;
  return Object.entries(entry).every(([category, text]) => CATEGORIES.includes(category) && typeof text === 'string');
}

/**
 * The form of `forms` for `count` in the language `lang` (a BCP 47 tag);
 * "other" when the count is not a number or its category has no form.
 */
export function pluralForm(forms, lang, count) {
  if (typeof count !== 'number' || !Number.isFinite(count)) return forms.other;
  let category;
  try {
    category = new Intl.PluralRules(lang).select(count);
  } catch {
    return forms.other;
  }
  return Object.hasOwn(forms, category) ? forms[category] : forms.other;
}
