// Message lookup and document labelling.
//
// The lookup reads two catalogues: the one of the language in force and the
// English one as fallback (left empty while English itself is in force).
// Both start empty, so a lookup made before a catalogue has loaded gives its
// key. Nothing here touches the DOM at import time, so the module also loads
// in Node for tests.

let currentLocale = 'en';
let currentCatalogue = {};
let fallbackCatalogue = {};

/** The locale id in force. */
export function getLocale() {
  return currentLocale;
}

/**
 * Installs the catalogues that `t` reads; each is replaced whole.
 * `fallback` is the English catalogue, or empty while English is in force.
 */
export function setCatalogues(current, fallback = {}) {
  currentCatalogue = current ?? {};
  fallbackCatalogue = fallback ?? {};
}

function textOf(catalogue, key) {
  // Own properties only: a key such as "constructor" must not find Object's.
  if (catalogue && Object.hasOwn(catalogue, key) && typeof catalogue[key] === 'string') {
    return catalogue[key];
  }
  return undefined;
}

/** Number to text without exponent notation (1e21 -> "1000000000000000000000"). */
function plainNumber(n) {
  const s = String(n);
  if (!Number.isFinite(n) || !/e/i.test(s)) return s;
  return n.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

function paramText(value) {
  return typeof value === 'number' ? plainNumber(value) : String(value);
}

/**
 * Fills "{name}" placeholders. `params` is a plain object, a Map or an array
 * of [name, value] pairs; the parameters are applied one after another in
 * that order. Values go in verbatim: split/join instead of String.replace, so
 * "$&", "$1" and the like in a value are not treated as patterns.
 */
export function fillPlaceholders(text, params) {
  if (params == null) return text;
  const entries = params instanceof Map || Array.isArray(params) ? [...params] : Object.entries(params);
  let out = text;
  for (const [name, value] of entries) {
    out = out.split(`{${name}}`).join(paramText(value));
  }
  return out;
}

/**
 * The text of `key` in the language in force, else in English, else the key
 * itself, with `params` filled in. Never throws.
 */
export function t(key, params) {
  const text = textOf(currentCatalogue, key) ?? textOf(fallbackCatalogue, key) ?? String(key);
  try {
    return fillPlaceholders(text, params);
  } catch {
    return text;
  }
}

/**
 * Fetches `locales/<id>.json` relative to the document and returns it as a
 * map from key to text. Throws when the response is not successful or the
 * body is not a JSON object.
 */
export async function loadCatalogue(id) {
  const res = await fetch(`./locales/${id}.json`);
  if (!res.ok) throw new Error(`i18n: ${id}.json: HTTP ${res.status}`);
  const data = await res.json();
  if (data === null || typeof data !== 'object' || Array.isArray(data)) {
    throw new Error(`i18n: ${id}.json is not an object`);
  }
  return data;
}

/** Value of the document's language attribute for a locale id. */
export function documentLanguage(id) {
  if (id === 'zh') return 'zh-CN';
  if (id === 'pt') return 'pt-BR';
  return id;
}

/** Writing direction of a locale id. */
export function textDirection(id) {
  return id === 'ar' || id === 'ur' ? 'rtl' : 'ltr';
}

/**
 * Makes `id` the language in force. English needs no fallback; any other id
 * gets the English catalogue as fallback.
 */
async function switchLocale(id) {
  let fallback = {};
  if (id !== 'en') {
    fallback = await loadCatalogue('en').catch(() => fallbackCatalogue);
  }
  let catalogue;
  try {
    catalogue = await loadCatalogue(id);
  } catch (err) {
    if (id !== 'en') return switchLocale('en');
    throw new Error('i18n: en.json missing', { cause: err });
  }
  setCatalogues(catalogue, fallback);
  currentLocale = id;
  if (typeof document !== 'undefined') {
    document.documentElement.lang = documentLanguage(id);
    document.documentElement.dir = textDirection(id);
    applyI18n(document);
  }
  return id;
}

/**
 * Loads the start-up language and labels the document; returns its id.
 * For now the interface always starts in English.
 */
export async function initI18n() {
  return switchLocale('en');
}

// Marked elements inside root, in document order; root itself counts when it
// is an element carrying the attribute.
function marked(root, attr) {
  const found = [...root.querySelectorAll(`[${attr}]`)];
  if (typeof root.hasAttribute === 'function' && root.hasAttribute(attr)) found.unshift(root);
  return found;
}

/** Labels every marked element inside root, then sets the document's title. */
export function applyI18n(root = document) {
  for (const el of marked(root, 'data-i18n')) {
    const text = t(el.getAttribute('data-i18n'));
    const attr = el.getAttribute('data-i18n-attr');
    if (attr) el.setAttribute(attr, text);
    else el.textContent = text;
  }
  for (const el of marked(root, 'data-i18n-html')) {
    el.innerHTML = t(el.getAttribute('data-i18n-html'));
  }
  for (const el of marked(root, 'data-i18n-title')) {
    el.setAttribute('title', t(el.getAttribute('data-i18n-title')));
  }
  const doc = root.ownerDocument ?? root;
  doc.title = t('docTitle');
}
