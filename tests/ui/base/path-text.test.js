import { test } from 'node:test';
import assert from 'node:assert/strict';
import { displayPathOf, displayText } from '../../../ui/base/path-text.js';

const R = '\uFFFD';

// What g_filename_display_name gives for these bytes: every byte outside a
// valid UTF-8 sequence becomes one U+FFFD.
test('bytes read as UTF-8 the way GLib shows file names', () => {
  const cases = [
    [[0x63, 0x61, 0x66, 0xe9], `caf${R}`], // Latin-1 é
    [[0x63, 0x61, 0x66, 0xc3, 0xa9], 'café'],
    [[0xe4, 0xb9, 0xa6], '书'],
    [[0xe4, 0xb9], `${R}${R}`], // cut short
    [[0xe9, 0x80, 0x41], `${R}${R}A`],
    [[0x80], R],
    [[0xff, 0xfe], `${R}${R}`],
    [[0xc0, 0xaf], `${R}${R}`], // overlong "/"
    [[0xe0, 0x80, 0x80], `${R}${R}${R}`], // overlong
    [[0xed, 0xa0, 0x80], `${R}${R}${R}`], // a surrogate
    [[0xf4, 0x90, 0x80, 0x80], `${R}${R}${R}${R}`], // beyond U+10FFFF
    [[0xf0, 0x9f, 0x98, 0x80], '😀'],
    [[0xf0, 0x9f, 0x98], `${R}${R}${R}`],
    [[0xef, 0xbf, 0xbe], '\uFFFE'],
  ];
  for (const [bytes, text] of cases) assert.equal(displayText(Uint8Array.from(bytes)), text, bytes.join(' '));
});

test('a file URL from the host reads as its path; plain paths stay as they are', () => {
  const cases = [
    ['file:///books/caf%E9.pdf', `/books/caf${R}.pdf`],
    ['file:///books/caf%E9%20%231%3F%25.pdf', `/books/caf${R} #1?%.pdf`],
    ['file:///b/%FF%FE/%E4%B9%A6.pdf', `/b/${R}${R}/书.pdf`],
    ['FILE://localhost/b/caf%e9.pdf', `/b/caf${R}.pdf`],
    ['/books/100%25.pdf', '/books/100%25.pdf'],
    ['/books/书.pdf', '/books/书.pdf'],
    ['C:\\Books\\a.pdf', 'C:\\Books\\a.pdf'],
  ];
  for (const [text, path] of cases) assert.equal(displayPathOf(text), path, text);
});
