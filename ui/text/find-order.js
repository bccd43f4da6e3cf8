// The order of a find, pure: pages are searched from the current one onward
// and round; matches are counted per page (`counts[page - 1]`, undefined
// while the page is not searched yet) and stepped through in reading order.

/** The pages in the order a search visits them: `start` to the last, then the first onward. */
export function searchOrder(start, pageCount) {
  const order = [];
  for (let i = 0; i < pageCount; i += 1) order.push(((start - 1 + i) % pageCount) + 1);
  return order;
}

/**
 * The match after (`direction` 1) or before (−1) `current` ({ page, index }).
 * Returns `{ page, index, wrapped }`, `{ unknown: page }` when a page on the
 * way is not searched yet, or null when there are no matches at all.
 */
export function stepMatch(counts, current, direction) {
  const pageCount = counts.length;
  const { page, index } = current;
  const within = index + direction;
  if (counts[page - 1] !== undefined && within >= 0 && within < counts[page - 1])
    return { page, index: within, wrapped: false };
  for (let step = 1; step <= pageCount; step += 1) {
    const raw = page + direction * step;
    const next = ((raw - 1 + pageCount * 2) % pageCount) + 1;
    const wrapped = raw < 1 || raw > pageCount;
    const count = counts[next - 1];
    if (count === undefined) return { unknown: next };
    if (count > 0) return { page: next, index: direction > 0 ? 0 : count - 1, wrapped };
  }
  return null;
}

/** The 1-based number of a match among all, or null while a page before it is not counted. */
export function matchOrdinal(counts, { page, index }) {
  let before = 0;
  for (let p = 0; p < page - 1; p += 1) {
    if (counts[p] === undefined) return null;
    before += counts[p];
  }
  return before + index + 1;
}

/** The total of matches, or null while a page is not counted. */
export function matchTotal(counts) {
  let total = 0;
  for (const count of counts) {
    if (count === undefined) return null;
    total += count;
  }
  return total;
}
