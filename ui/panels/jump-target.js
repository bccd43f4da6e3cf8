// What the jump box's text asks for, pure.

/**
 * The jump's outcome for the typed `text` and the document's `count` pages:
 * `{ page }` to show, `{ outOfRange: true }`, or `{}` (an empty text just
 * closes the box). The text reads as its leading decimal digits: 12.7 is 12.
 */
export function jumpTarget(text, count) {
  if (text.trim() === '') return {};
  const page = Number.parseInt(text, 10);
  if (page >= 1 && page <= count) return { page };
  return { outOfRange: true };
}
