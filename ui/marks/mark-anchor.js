// Finding a highlight's words, pure: the quote with a few words of context
// either side when it is made, and the quote found again in a page's text by
// that context when the file changed (its page and place may have moved).
// Texts are compared without their white space: a new version of a file may
// break its lines or join its text items otherwise.

/** Characters of context kept either side of a quote. */
const CONTEXT_LENGTH = 32;

/** The quote `text[start, end)` with its context: { quote, prefix, suffix }. */
export function quoteAround(text, start, end, length = CONTEXT_LENGTH) {
  return {
    quote: text.slice(start, end),
    prefix: text.slice(Math.max(0, start - length), start),
    suffix: text.slice(end, end + length),
  };
}

/** `text` without white space, and for each kept character its offset in `text`. */
function squeezed(text) {
  let out = '';
  const at = [];
  for (let i = 0; i < text.length; i += 1) {
    if (/\s/.test(text[i])) continue;
    out += text[i];
    at.push(i);
  }
  return { text: out, at };
}

const squeeze = (text) => text.replace(/\s+/g, '');

// How many characters of `a`'s end match `b`'s end, and of `c`'s start `d`'s start.
function sharedEnd(a, b) {
  let n = 0;
  while (n < a.length && n < b.length && a[a.length - 1 - n] === b[b.length - 1 - n]) n += 1;
  return n;
}
function sharedStart(a, b) {
  let n = 0;
  while (n < a.length && n < b.length && a[n] === b[n]) n += 1;
  return n;
}

/**
 * Where `mark` ({ quote, prefix, suffix, page }) lies in `pageTexts` (index
 * 0 for page 1): { page, start, end } (offsets in that page's text), or null
 * when the quote is on no page. Among several places the one whose context
 * matches most wins, then the one nearest the page it was on.
 */
export function findQuote(pageTexts, mark) {
  const quote = squeeze(mark.quote);
  if (quote === '') return null;
  const prefix = squeeze(mark.prefix ?? '');
  const suffix = squeeze(mark.suffix ?? '');
  let best = null;
  pageTexts.forEach((pageText, index) => {
    const page = squeezed(pageText ?? '');
    for (let from = page.text.indexOf(quote); from >= 0; from = page.text.indexOf(quote, from + 1)) {
      const to = from + quote.length;
      const context =
        sharedEnd(page.text.slice(Math.max(0, from - prefix.length), from), prefix) +
        sharedStart(page.text.slice(to, to + suffix.length), suffix);
      const distance = Math.abs(index + 1 - (mark.page ?? 1));
      if (!best || context > best.context || (context === best.context && distance < best.distance)) {
        best = { page: index + 1, start: page.at[from], end: page.at[to - 1] + 1, context, distance };
      }
    }
  });
  return best && { page: best.page, start: best.start, end: best.end };
}
