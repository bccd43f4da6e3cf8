// The first half of opening a file: it is looked at, read and parsed, and
// nothing shows yet. Its few imports load early (launch-start.js), so the
// launch document is parsed while the rest of the interface still loads.
import { pdfFileInfo } from '../base/bridge.js';
import { fileNameOf, MAX_BYTES } from './file-read.js';
import { pdfSourceOf } from './file-source.js';
import { openPdfDocument } from './pdf.js';

// Makes the password box's session for a document (password-box.js). The
// interface hands it in once it is labelled; a launch document that needs a
// password waits for it.
let setAsker;
const asker = new Promise((resolve) => { setAsker = resolve; });

/** From now on, documents that need a password ask through `makeSession(name)`. */
export const setPasswordAsker = (makeSession) => setAsker(makeSession);

/**
 * Parses `source` (bytes, or a range transport) of the file `name`: `{ doc }`,
 * or `{ error }`. `lost` aborts when the file went away or changed underneath.
 */
export async function parse(source, lost, name) {
  let session = null;
  const onPassword = async (reason) => {
    session ??= (await asker)(name);
    return session.ask(reason);
  };
  try {
    const doc = await openPdfDocument(source, { signal: lost, onPassword });
    // The latest parse, for the opening benchmark.
    performance.clearMarks('document-parsed');
    performance.mark('document-parsed');
    return { doc };
  } catch (error) {
    return { error };
  } finally {
    session?.end();
  }
}

/**
 * Starts opening the file at `path`. Returns the open in progress:
 * `parsing` resolves with `{ doc }`, `{ error }` or `{ refused: "tooLarge" |
 * "unreadable" }`; `lost` aborts, and `onLost()` (set by whoever shows the
 * document) hears, when the file goes away or changes after the first read.
 */
export function prepareOpen(path) {
  const lost = new AbortController();
  const prepared = { path, name: fileNameOf(path), size: undefined, lost: lost.signal, onLost: null };
  const onLost = (error) => {
    console.warn('file lost', path, error);
    lost.abort(error);
    prepared.onLost?.();
  };
  prepared.parsing = (async () => {
    try {
      const info = await pdfFileInfo(path);
      prepared.size = info.size;
      if (info.size > MAX_BYTES) return { refused: 'tooLarge' };
      return parse(await pdfSourceOf(path, info, onLost), lost.signal, prepared.name);
    } catch (error) {
      console.error('open failed', error);
      return { refused: 'unreadable' };
    }
  })();
  return prepared;
}
