// How the pages still to be read are shared among text readers, pure. The
// first reader holds every page, in the order given; a reader that joins
// later, or whose own run is spent, takes the back half of the longest run
// left. Each reader so walks through neighbouring pages (a range-read file's
// chunks are read by one reader, not by all), the pages near the start of
// the order stay with the reader that began there, and a slow reader's pages
// pass to the others.

/** Shares `pages` (in the order they are wanted) among readers that join as they come. */
export function createPageShares(pages) {
  // reader → the indices [from, to) of `pages` it holds and has not taken yet
  const runs = new Map();
  let readers = 0;

  const length = ({ from, to }) => to - from;

  function longestRun() {
    let best = null;
    for (const run of runs.values()) if (!best || length(run) > length(best)) best = run;
    return best;
  }

  // A reader whose run is spent gets the back half of the longest.
  function refill(run) {
    const longest = longestRun();
    if (!longest || length(longest) < 2) return run;
    const middle = longest.from + Math.ceil(length(longest) / 2);
    Object.assign(run, { from: middle, to: longest.to });
    longest.to = middle;
    return run;
  }

  return {
    /** A new reader's number: the first holds every page, a later one nothing until it takes. */
    join() {
      const reader = readers;
      readers += 1;
      runs.set(reader, reader === 0 ? { from: 0, to: pages.length } : { from: 0, to: 0 });
      return reader;
    },
    /** How many pages no reader has taken yet. */
    left() {
      let count = 0;
      for (const run of runs.values()) count += length(run);
      return count;
    },
    /** The next page for `reader`, or null when none is left that another reader does not hold. */
    take(reader) {
      const run = runs.get(reader);
      if (!run) return null;
      if (length(run) === 0) refill(run);
      if (length(run) === 0) return null;
      const page = pages[run.from];
      run.from += 1;
      return page;
    },
  };
}
