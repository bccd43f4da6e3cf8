// Where the page overview puts its pictures, pure. The grid's items are the
// views of the book: single pages, or in spread view the cover alone and then
// the pairs 2-3, 4-5, … Items fill rows of equal columns from the reading
// side (the right in a right-to-left book); only the rows near the visible
// ones are built.

/** How many items a book of `count` pages shows as. */
export const itemCount = (count, spread) => (spread ? (count > 0 ? 1 + Math.ceil((count - 1) / 2) : 0) : count);

/** The pages of item `i`, in reading order. */
export function itemPages(i, count, spread) {
  if (!spread) return [i + 1];
  if (i === 0) return [1];
  return [2 * i, 2 * i + 1].filter((p) => p <= count);
}

/** The item that holds page `page`. */
export const itemOf = (page, spread) => (spread ? Math.floor(Math.max(1, page) / 2) : page - 1);

/**
 * The grid for `count` items, each `slotWidth` × `pictureHeight` pictures with
 * a label `labelHeight` high below, in a box `width` wide: its columns, rows,
 * row pitch, the whole height, and where the first column begins.
 */
export function gridOf({ count, width, slotWidth, pictureHeight, labelHeight, gap, padding }) {
  const columns = Math.max(1, Math.floor((width - 2 * padding + gap) / (slotWidth + gap)));
  const rows = Math.ceil(count / columns);
  const rowHeight = pictureHeight + labelHeight + gap;
  const used = columns * slotWidth + (columns - 1) * gap;
  return {
    count,
    columns,
    rows,
    rowHeight,
    slotWidth,
    gap,
    padding,
    left: Math.max(padding, (width - used) / 2),
    height: 2 * padding + rows * rowHeight - (rows > 0 ? gap : 0),
  };
}

/** The top-left corner of item `i` in the grid; the first column on the right when `rtl`. */
export function itemPlace(grid, i, rtl) {
  const row = Math.floor(i / grid.columns);
  const column = i % grid.columns;
  const slot = rtl ? grid.columns - 1 - column : column;
  return { x: grid.left + slot * (grid.slotWidth + grid.gap), y: grid.padding + row * grid.rowHeight };
}

/** The rows a view from `scrollTop`, `viewHeight` high, shows, with `spare` rows more on each side. */
export function rowsNear(grid, scrollTop, viewHeight, spare) {
  if (grid.rows === 0) return { first: 0, last: -1 };
  const top = Math.floor((scrollTop - grid.padding) / grid.rowHeight);
  const bottom = Math.floor((scrollTop + viewHeight - grid.padding) / grid.rowHeight);
  return { first: Math.max(0, top - spare), last: Math.min(grid.rows - 1, bottom + spare) };
}

/** The scroll that brings item `i`'s row fully into a view `viewHeight` high, now at `scrollTop`. */
export function scrollToShow(grid, i, scrollTop, viewHeight) {
  const top = grid.padding + Math.floor(i / grid.columns) * grid.rowHeight;
  const bottom = top + grid.rowHeight - grid.gap;
  if (top - grid.padding < scrollTop) return Math.max(0, top - grid.padding);
  if (bottom + grid.padding > scrollTop + viewHeight) return bottom + grid.padding - viewHeight;
  return scrollTop;
}

/**
 * The item a move from item `i` reaches: `step` is "left", "right", "up",
 * "down", "pageUp", "pageDown", "home" or "end"; left and right go the way the
 * screen points (back and forward in a left-to-right book, the other way in
 * a right-to-left one), `rowsPerPage` the rows a page move crosses.
 */
export function moveFrom(i, step, { count, columns, rtl, rowsPerPage }) {
  const side = rtl ? -1 : 1;
  const delta = {
    left: -side,
    right: side,
    up: -columns,
    down: columns,
    pageUp: -columns * rowsPerPage,
    pageDown: columns * rowsPerPage,
  }[step];
  if (step === 'home') return 0;
  if (step === 'end') return count - 1;
  const target = i + delta;
  if (target >= 0 && target < count) return target;
  if (step === 'pageUp') return 0;
  if (step === 'pageDown') return count - 1;
  // Down from a row above the last one reaches the last item; otherwise a
  // move past an end stays where it is.
  const lastRow = Math.floor((count - 1) / columns);
  return step === 'down' && Math.floor(i / columns) < lastRow ? count - 1 : i;
}

/** Where in its slot a lone page of spread view lies: a right-hand page on the right (left when `rtl`). */
export const loneSide = (page, rtl) => ((page % 2 === 1) !== rtl ? 'end' : 'start');
