// Text items as PDF.js gives them, for the peek's layout tests: upright text
// whose characters are half their size wide.

/** One item: `str` set at (x, y) in `size`. */
export const item = (str, x, y, size = 10) => ({
  str,
  dir: 'ltr',
  transform: [size, 0, 0, size, x, y],
  width: str.length * size * 0.5,
  height: size,
  fontName: 'f',
  hasEOL: false,
});

/** Items for lines of text, one item a line, from `top` down every `step`, at `x`. */
export const column = (texts, { x = 72, top = 700, step = 12, size = 10 } = {}) =>
  texts.map((text, i) => item(text, x, top - i * step, size));
