// The store document as text: how the page reads the host's text and what it
// writes back, so that the host's judgement of the file (data.json is kept
// aside when the page could not read it back) matches the page's own.
import { isPlainObject } from './plain-json.js';

const BYTE_ORDER_MARK = '\uFEFF';

// A \ud800–\udfff escape with an even run of backslashes before it (so the
// backslash is not itself escaped). JSON.stringify writes such an escape only
// for a surrogate that is not half of a pair, always in lower case.
const LONE_SURROGATE_ESCAPE = /(?<!\\)((?:\\\\)*)\\ud[89a-f][0-9a-f]{2}/g;

/**
 * The document in a stored text: a byte-order mark first (editors on some
 * systems write one) is skipped. Throws for text that is not JSON or whose
 * JSON is not an object.
 */
export function parseStoreText(text) {
  const parsed = JSON.parse(text.startsWith(BYTE_ORDER_MARK) ? text.slice(1) : text);
  if (!isPlainObject(parsed)) throw new TypeError('the stored text is not a JSON object');
  return parsed;
}

/**
 * The document as compact JSON, with every lone surrogate in its texts (a
 * title cut in the middle of an emoji, say) replaced by U+FFFD, as
 * String.prototype.toWellFormed does: many JSON readers refuse the escape
 * JSON.stringify writes for one.
 */
export function storeText(data) {
  const text = JSON.stringify(data);
  return text.includes('\\ud') ? text.replace(LONE_SURROGATE_ESCAPE, '$1\uFFFD') : text;
}
