// Keeping an inserted text in its own direction. A file name such as
// "[scan] 2024 report.pdf" put into an Arabic sentence would otherwise be
// torn apart by the sentence's direction (its brackets and number run
// reordered); wrapped in first-strong isolates it is laid out as a unit,
// in the direction of its own first strong letter.

const FSI = '\u2068';
const PDI = '\u2069';

// Letters of the right-to-left scripts: Hebrew, Arabic, Syriac, Thaana, N'Ko,
// Samaritan, Mandaic and their presentation forms, and the historic ones above U+10800.
const RIGHT_TO_LEFT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc\u{10800}-\u{10fff}\u{1e800}-\u{1efff}]/u;

/** The text wrapped in first-strong isolates (U+2068 … U+2069). */
export const isolate = (text) => `${FSI}${text}${PDI}`;

/**
 * Whether a text inserted into a sentence of direction `direction` ("ltr" or
 * "rtl") needs isolating: always in a right-to-left sentence, and in a
 * left-to-right one when the text holds right-to-left letters.
 */
export const needsIsolation = (text, direction) => direction === 'rtl' || RIGHT_TO_LEFT.test(text);
