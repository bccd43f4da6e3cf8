// The copy with highlights, read back with qpdf (a PDF tool of its own, not this program's code).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as lib from 'pdf-lib';
import { COPY_COLOURS, annotatedCopy, base64Of } from '../../../ui/marks/mark-copy.js';

const quad = (x, y, w = 100, h = 12) => [x, y + h, x + w, y + h, x, y, x + w, y];
const mark = (id, page, quads, colour, note = '', more = {}) => ({
  id,
  page,
  quads,
  colour,
  note,
  changed: 0,
  ...more,
});

async function original() {
  const doc = await lib.PDFDocument.create();
  doc.addPage([595, 842]);
  doc.addPage([595, 842]);
  return doc.save();
}

// The annotations of each page as qpdf reads them.
function annotationsIn(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'lirrow-copy-'));
  try {
    const path = join(dir, 'copy.pdf');
    writeFileSync(path, bytes);
    execFileSync('qpdf', ['--check', path]);
    const json = JSON.parse(execFileSync('qpdf', ['--json=2', '--json-key=pages', '--json-key=qpdf', path]).toString());
    const objects = json.qpdf[1];
    const get = (ref) => objects[`obj:${ref}`].value;
    return json.pages.map((page) => {
      const annots = get(page.object)['/Annots'] ?? [];
      return annots.map((ref) => get(ref));
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the copy carries each highlight found in this version as a highlight annotation with its quads, colour and note', async () => {
  const marks = [
    mark('a', 1, [quad(60, 700), quad(60, 680, 80)], 'amber', 'First note\nline two'),
    mark('b', 2, [quad(100, 500)], 'sky'),
    mark('lost', 1, [quad(10, 10)], 'rose', '', { lost: true }),
    mark('past', 9, [quad(10, 10)], 'sage'),
  ];
  const [first, second] = annotationsIn(await annotatedCopy(lib, await original(), marks));
  assert.equal(first.length, 1);
  assert.equal(second.length, 1);
  const a = first[0];
  assert.equal(a['/Subtype'], '/Highlight');
  assert.deepEqual(a['/QuadPoints'], [...quad(60, 700), ...quad(60, 680, 80)]);
  assert.deepEqual(a['/Rect'], [60, 680, 160, 712]);
  assert.deepEqual(a['/C'], COPY_COLOURS.amber);
  assert.equal(a['/Contents'], 'u:First note\nline two');
  assert.ok(a['/AP']['/N'], 'an appearance of its own');
  assert.deepEqual(second[0]['/C'], COPY_COLOURS.sky);
  assert.equal(second[0]['/Contents'], undefined, 'no note, no contents');
});

test('base64 of bytes longer than one piece', () => {
  const bytes = Uint8Array.from({ length: 70000 }, (_, i) => (i * 7) % 256);
  assert.deepEqual(new Uint8Array(Buffer.from(base64Of(bytes), 'base64')), bytes);
});
