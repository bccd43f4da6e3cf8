// The country lookup of the first start: one request through the host,
// abandoned after 2.5 s. Silent: any failure is simply no answer.
import { countryTrace } from '../base/bridge.js';
import { countryFromTrace } from './locales.js';

const LOOKUP_MS = 2500;

/** The user's country code by the trace service, or null. Never rejects. */
export function lookupCountry() {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), LOOKUP_MS);
    const settle = (code) => {
      clearTimeout(timer);
      resolve(code);
    };
    countryTrace().then(
      (body) => settle(countryFromTrace(body)),
      () => settle(null),
    );
  });
}
