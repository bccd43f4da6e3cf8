/** Resolves after `ms` milliseconds: the settling times of window changes. */
export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
