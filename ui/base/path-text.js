// Paths as the host hands them over: a path that is valid UTF-8 comes as
// itself, any other path as its file URL (so that the host gets every byte of
// it back). Such a URL is passed back to the host unchanged; only what the
// user reads is made from it here.

const FILE_URL = /^file:\/\/[^/]*/i;
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
const utf8 = new TextEncoder();

/** A file URL rather than a plain path. */
const isFileUrl = (text) => FILE_URL.test(text);

function percentDecodedBytes(text) {
  const bytes = [];
  for (const part of text.split(/(%[0-9A-Fa-f]{2})/)) {
    if (/^%[0-9A-Fa-f]{2}$/.test(part)) bytes.push(parseInt(part.slice(1), 16));
    else bytes.push(...utf8.encode(part));
  }
  return Uint8Array.from(bytes);
}

// Length of the UTF-8 sequence that a lead byte starts; 0 for no lead byte.
function sequenceLength(lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

function decodedSequence(bytes, at) {
  const length = sequenceLength(bytes[at]);
  if (!length || at + length > bytes.length) return null;
  try {
    return { text: strictUtf8.decode(bytes.subarray(at, at + length)), length };
  } catch {
    return null;
  }
}

/** UTF-8 bytes as text, each byte that is not part of a valid sequence shown as U+FFFD (GLib's rule). */
export function displayText(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length;) {
    const sequence = decodedSequence(bytes, at);
    text += sequence ? sequence.text : '\uFFFD';
    at += sequence ? sequence.length : 1;
  }
  return text;
}

/** The path as the user reads it: a file URL's path decoded, anything else as it is. */
export function displayPathOf(text) {
  const path = String(text);
  return isFileUrl(path) ? displayText(percentDecodedBytes(path.replace(FILE_URL, ''))) : path;
}
