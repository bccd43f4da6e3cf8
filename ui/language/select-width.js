// The language selector's width with all ten names in it. Measuring those
// names loads a font for each of their scripts (CJK, Devanagari, Bengali,
// Arabic), which costs the first page a good part of a second on a slow
// machine. So the width measured in one run is kept in the settings, and the
// next start shows only the chosen name at that width, the bar looking the
// same, and puts the other names in once the page is on screen.

/** The kept width (CSS pixels) for the interface in `locale`, or null when none fits. */
export function keptSelectWidth(kept, locale) {
  if (!kept || typeof kept !== 'object' || kept.locale !== locale) return null;
  const { width } = kept;
  return Number.isFinite(width) && width > 0 && width < 1000 ? width : null;
}

/** What to keep for a width measured with the interface in `locale`. */
export const selectWidthEntry = (locale, width) => ({ locale, width });
