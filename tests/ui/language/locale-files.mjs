// Switches the locale engine to a language with its real catalogue files,
// read from ui/locales instead of fetched.
import { readFileSync } from 'node:fs';
import { setLocale } from '../../../ui/language/i18n.js';

const LOCALES = new URL('../../../ui/locales/', import.meta.url);

export async function useLocale(id) {
  const realFetch = globalThis.fetch;
  globalThis.fetch = async (url) => {
    const name = String(url).replace(/^\.\/locales\//, '');
    return new Response(readFileSync(new URL(name, LOCALES)), { status: 200 });
  };
  try {
    return await setLocale(id, { silent: true });
  } finally {
    globalThis.fetch = realFetch;
  }
}
