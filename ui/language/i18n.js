// The locale engine: the language in force, the message lookup and the
// labelling of the document.
//
// The lookup reads two catalogues: the one of the language in force and the
// English one as fallback (left empty while English itself is in force).
// Both start empty, so a lookup made before a catalogue has loaded gives its
// key. Nothing here touches the DOM at import time, so the module also loads
// in Node for tests.

import { emit } from '../base/events.js';
import {
  documentLanguage,
  isLocaleId,
  localeFromLanguages,
  localeOfCountry,
  LOCALE_IDS,
  LOCALE_NAMES,
  textDirection,
} from './locales.js';
import { isolate, needsIsolation } from './bidi.js';
import { isPluralForms, pluralForm } from './plural.js';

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

// The entry's text; for plural forms, the form for `count` in the catalogue's language.
function textOf(catalogue, key, locale, count) {
  // Own properties only: a key such as "constructor" must not find Object's.
  if (!catalogue || !Object.hasOwn(catalogue, key)) return undefined;
  const entry = catalogue[key];
  if (typeof entry === 'string') return entry;
  if (isPluralForms(entry)) return pluralForm(entry, documentLanguage(locale), count);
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
  let out = text;
  for (const [name, value] of paramEntries(params)) {
    out = out.split(`{${name}}`).join(paramText(value));
  }
  return out;
}

const paramEntries = (params) =>
  params instanceof Map || Array.isArray(params) ? [...params] : Object.entries(params);

// The count that picks a plural form: the parameter `n`.
function countOf(params) {
  if (params == null) return undefined;
  try {
    return paramEntries(params).find(([name]) => name === 'n')?.[1];
  } catch {
    return undefined;
  }
}

// Texts (names, paths, words) keep their own direction inside the sentence;
// numbers are plain digit runs that no sentence reorders.
function isolatedParams(params) {
  const direction = textDirection(currentLocale);
  return paramEntries(params).map(([name, value]) => {
    if (typeof value === 'number') return [name, value];
    const text = String(value);
    return [name, needsIsolation(text, direction) ? isolate(text) : text];
  });
}

function lookup(key, params, isolating) {
  const count = countOf(params);
  const text =
    textOf(currentCatalogue, key, currentLocale, count) ?? textOf(fallbackCatalogue, key, 'en', count) ?? String(key);
  try {
    return fillPlaceholders(text, isolating && params != null ? isolatedParams(params) : params);
  } catch {
    return text;
  }
}

/**
 * The text of `key` in the language in force, else in English, else the key
 * itself, with `params` filled in; a plural text takes the form for the
 * parameter `n`. Text parameters are wrapped in first-strong isolates where
 * the sentence's direction could reorder them (every one in a right-to-left
 * language). Never throws.
 */
export function t(key, params) {
  return lookup(key, params, true);
}

/** Like `t` but inserts the parameters bare: for texts that leave the interface, such as a mail subject. */
export function tPlain(key, params) {
  return lookup(key, params, false);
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

/**
 * Switches the language: loads its catalogue with English as fallback,
 * labels the document and, unless `silent`, tells the change callback.
 * Returns the id in force afterwards: English when the catalogue of `id`
 * could not be loaded. Fails only when English itself cannot be loaded.
 */
export async function setLocale(id, { silent = false } = {}) {
  if (!isLocaleId(id)) id = 'en';
  let fallback = {};
  if (id !== 'en') {
    fallback = await loadCatalogue('en').catch(() => fallbackCatalogue);
  }
  let catalogue;
  try {
    catalogue = await loadCatalogue(id);
  } catch (err) {
    if (id !== 'en') return setLocale('en', { silent });
    throw new Error('i18n: en.json missing', { cause: err });
  }
  setCatalogues(catalogue, fallback);
  currentLocale = id;
  if (typeof document !== 'undefined') {
    document.documentElement.lang = documentLanguage(id);
    document.documentElement.dir = textDirection(id);
    applyI18n(document);
  }
  if (!silent) emit('language-changed', { locale: id });
  return id;
}

/**
 * The start-up language: the saved choice, else the first of the web view's
 * languages that is one of ours, else the country lookup's guess, else
 * English. Never stores the guess. `lookupCountry` resolves with a country
 * code or null, and never rejects.
 */
export async function chooseStartLocale(savedLocale, { languages, lookupCountry }) {
  if (isLocaleId(savedLocale)) return savedLocale;
  return localeFromLanguages(languages) ?? localeOfCountry(await lookupCountry()) ?? 'en';
}

/** Chooses the start-up language, switches to it silently and returns its id. */
export async function initI18n(savedLocale, sources) {
  return setLocale(await chooseStartLocale(savedLocale, sources), { silent: true });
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

/**
 * Fills a language selector with the ten languages, or with the selected one
 * only (`chosenOnly`); `current` (else English) is selected.
 */
export function fillLangSelect(select, current, { chosenOnly = false } = {}) {
  select.replaceChildren();
  const selected = isLocaleId(current) ? current : 'en';
  for (const id of chosenOnly ? [selected] : LOCALE_IDS) {
    const option = document.createElement('option');
    option.value = id;
    option.textContent = LOCALE_NAMES[id];
    option.selected = id === selected;
    select.append(option);
  }
  select.value = selected;
}
