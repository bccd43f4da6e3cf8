// The text of many pages read at once, for find: the pages not read yet are
// shared among the document's own worker and its companions
// (text-helpers.js, page-shares.js), each asked a few pages ahead, and handed
// on in the order asked for (ordered-merge.js), so a count runs as if the
// pages were read one by one.
import { createOrderedMerge } from './ordered-merge.js';
import { createPageShares } from './page-shares.js';
import { knownSearchText, pageSearchTextOf } from './page-text.js';
import { endTextHelpers, textHelpersFor } from './text-helpers.js';

// Pages each reader is asked for ahead of the one it reads, so that its
// worker never waits for an answer to be taken in before it starts on the next.
const PAGES_AHEAD = 8;

/**
 * Reads the search text of `pages` of `doc`. Iterating yields `{ key: page,
 * value: text }` in the order of `pages`; `holdUntil(work)` starts no page
 * until `work` settles; `help()` lets companions join
 * (their start would slow the reads and the drawing of a match shown first);
 * `stop()` asks for no more pages (those under way still finish and are kept).
 */
export function readPageTexts(doc, pages) {
  const merge = createOrderedMerge(pages);
  const unread = [];
  for (const n of pages) {
    const known = knownSearchText(doc, n);
    if (known === undefined) unread.push(n);
    else merge.put(n, known);
  }
  const shares = createPageShares(unread);
  let stopped = false;

  // The companions start when asked for (`help`), once the document's own
  // worker has read its first pages.
  let ownFirstPages = null;
  const ownStarted = new Promise((resolve) => {
    ownFirstPages = resolve;
  });
  let helpWanted = null;
  const wanted = new Promise((resolve) => {
    helpWanted = resolve;
  });

  // While held, no reader starts another page.
  let held = Promise.resolve();
  const nextPage = async (reader) => {
    for (let hold = held; ; hold = held) {
      await hold;
      if (hold === held) return shares.take(reader);
    }
  };

  async function readShare(companion) {
    const reader = shares.join();
    let read = 0;
    const next = async () => {
      for (let n = await nextPage(reader); n !== null && !stopped; n = await nextPage(reader)) {
        try {
          merge.put(n, await pageSearchTextOf(doc, n, companion?.pdf));
        } catch (error) {
          merge.fail(n, error);
        }
        read += 1;
        if (!companion && read === PAGES_AHEAD) ownFirstPages();
      }
    };
    await Promise.all(Array.from({ length: PAGES_AHEAD }, next));
    if (!companion) ownFirstPages();
  }

  // Once its own reads are done, nothing is left for companions to join.
  const own = readShare(null).finally(() => helpWanted());
  const helped = Promise.all([ownStarted, wanted]).then(() =>
    stopped || shares.left() === 0
      ? null
      : textHelpersFor(doc, shares.left()).then((helpers) =>
          Promise.all(helpers.map((helper) => helper.then((opened) => opened && !stopped && readShare(opened)))),
        ),
  );
  Promise.all([own, helped])
    .then(() => {
      // Every page asked for is read (also when the count that asked was over
      // first): the companions have done their part.
      if (pages.every((n) => knownSearchText(doc, n) !== undefined)) endTextHelpers(doc);
    })
    .catch((error) => console.warn('text companions failed', error));

  return {
    [Symbol.asyncIterator]: () => merge[Symbol.asyncIterator](),
    /** No reader starts another page until `work` settles (the worker and the thread are its). */
    holdUntil(work) {
      held = Promise.all([held, work]).catch(() => {});
    },
    /** Lets companions read beside the document's own worker, where they pay. */
    help() {
      helpWanted();
    },
    stop() {
      stopped = true;
    },
  };
}
