// Ink of sampled page pixels, pure: 0 for white, 1 for black.

/** The ink of the RGBA pixel at byte offset i (alpha is ignored). */
export const pixelInk = (rgba, i) => (255 - (0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2])) / 255;
