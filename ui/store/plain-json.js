// Handling parsed JSON objects whose member names come from a file: any name,
// "__proto__" included, is a member like the others.

export const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/** The member's value, never one inherited from Object.prototype. */
export const ownValue = (obj, key) => (Object.hasOwn(obj, key) ? obj[key] : undefined);

/**
 * Sets a member. Plain assignment would treat a member named "__proto__"
 * (which JSON.parse does produce) as a prototype change instead of a member.
 */
export function setOwn(obj, key, value) {
  Object.defineProperty(obj, key, { value, writable: true, enumerable: true, configurable: true });
}
