// What a link annotation of PDF.js leads to, pure. Internal links name a
// destination (explicit or named) or an action; external ones an address,
// followed only for the web and mail.

const EXTERNAL_SCHEMES = new Set(['http:', 'https:', 'mailto:']);
const NAMED_ACTIONS = new Set(['NextPage', 'PrevPage', 'FirstPage', 'LastPage']);

/** The address when it may go to the system's handler (http, https, mailto), else null. */
export function externalAddress(url) {
  if (typeof url !== 'string' || url.length > 8192) return null;
  try {
    const parsed = new URL(url);
    return EXTERNAL_SCHEMES.has(parsed.protocol) ? parsed.href : null;
  } catch {
    return null;
  }
}

/**
 * `{ dest }` (an explicit destination array or a name), `{ url }`,
 * `{ action }` (a page-moving named action), or null for anything else.
 */
export function linkTarget(annotation) {
  if (annotation?.subtype !== 'Link') return null;
  if (annotation.url !== undefined || annotation.unsafeUrl !== undefined) {
    const url = externalAddress(annotation.url ?? annotation.unsafeUrl);
    return url ? { url } : null;
  }
  const { dest } = annotation;
  if (typeof dest === 'string' || (Array.isArray(dest) && dest.length > 0)) return { dest };
  if (NAMED_ACTIONS.has(annotation.action)) return { action: annotation.action };
  return null;
}

/** The page a named action leads to from `page`, within 1…pageCount. */
export function actionPage(action, page, pageCount) {
  const to = { NextPage: page + 1, PrevPage: page - 1, FirstPage: 1, LastPage: pageCount }[action];
  return to >= 1 && to <= pageCount ? to : null;
}

/** A PDF rectangle [x1, y1, x2, y2] on a viewport (its two corners mapped), as left, top, width, height. */
export function linkBox(viewport, rect) {
  const [x1, y1] = viewport.convertToViewportPoint(rect[0], rect[1]);
  const [x2, y2] = viewport.convertToViewportPoint(rect[2], rect[3]);
  return { left: Math.min(x1, x2), top: Math.min(y1, y2), width: Math.abs(x2 - x1), height: Math.abs(y2 - y1) };
}

const finite = (value) => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/**
 * The point an explicit destination brings into view, in PDF units:
 * `{ left, top }`, each null where the destination keeps the current one;
 * null where it shows the whole page (`Fit`, `FitB`) or names nothing.
 */
export function destinationPoint(dest) {
  if (!Array.isArray(dest)) return null;
  const kind = dest[1]?.name;
  let left = null;
  let top = null;
  if (kind === 'XYZ') [left, top] = [finite(dest[2]), finite(dest[3])];
  else if (kind === 'FitH' || kind === 'FitBH') top = finite(dest[2]);
  else if (kind === 'FitV' || kind === 'FitBV') left = finite(dest[2]);
  else if (kind === 'FitR') [left, top] = [finite(dest[2]), finite(dest[5])];
  return left === null && top === null ? null : { left, top };
}
