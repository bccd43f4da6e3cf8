// Text items shaped as PDF.js gives them, for the reading tests: a line of
// `str` at (x, y) in points, its font size `size`, glyphs half as wide as high.
export const item = (str, x, y, size = 10) => ({
  str,
  transform: [size, 0, 0, size, x, y],
  width: str.length * size * 0.5,
  height: size,
  hasEOL: false,
});

/** A page of the given lines ([str, x, y, size?]) on a 600 × 800 page. */
export const page = (n, lines) => ({ n, width: 600, height: 800, items: lines.map((l) => item(...l)) });
