import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { withoutHinting } from '../../../ui/document/font-hinting.js';
import { DEJAVU_SANS } from '../../fixtures/drawing.mjs';

/** The font's tables by tag, each its bytes, and its glyphs' bytes (from loca). */
function readFont(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tables = {};
  for (let i = 0; i < view.getUint16(4); i++) {
    const at = 12 + 16 * i;
    const tag = String.fromCharCode(...bytes.subarray(at, at + 4));
    const offset = view.getUint32(at + 8);
    tables[tag] = bytes.subarray(offset, offset + view.getUint32(at + 12));
  }
  const table = (tag) => new DataView(tables[tag].buffer, tables[tag].byteOffset, tables[tag].byteLength);
  const long = table('head').getInt16(50) === 1;
  const count = table('maxp').getUint16(4);
  const at = (i) => (long ? table('loca').getUint32(i * 4) : table('loca').getUint16(i * 2) * 2);
  const glyphs = Array.from({ length: count }, (_, i) => tables.glyf.subarray(at(i), at(i + 1)));
  return { tables, glyphs };
}

/** A simple glyph's outline (its bytes but the instructions), or null for a composite or empty glyph. */
function outline(glyph) {
  if (glyph.length < 10) return null;
  const view = new DataView(glyph.buffer, glyph.byteOffset, glyph.byteLength);
  const contours = view.getInt16(0);
  if (contours < 0) return null;
  const lengthAt = 10 + contours * 2;
  const instructions = view.getUint16(lengthAt);
  return { instructions, bytes: [...glyph.subarray(0, lengthAt), ...glyph.subarray(lengthAt + 2 + instructions)] };
}

test('a TrueType font keeps its glyph outlines and loses every hinting program', () => {
  const font = new Uint8Array(readFileSync(DEJAVU_SANS));
  const before = readFont(font);
  assert.ok(before.tables.fpgm && before.tables.prep, 'the font is hinted');
  assert.ok(
    before.glyphs.some((glyph) => outline(glyph)?.instructions > 0),
    'its glyphs carry instructions',
  );

  const after = readFont(withoutHinting(font));
  assert.deepEqual(
    Object.keys(after.tables).sort(),
    Object.keys(before.tables)
      .filter((tag) => !['fpgm', 'prep', 'cvt '].includes(tag))
      .sort(),
  );
  assert.equal(after.glyphs.length, before.glyphs.length);
  after.glyphs.forEach((glyph, i) => {
    const was = outline(before.glyphs[i]);
    if (!was) return;
    const now = outline(glyph);
    assert.equal(now.instructions, 0, `glyph ${i} still carries instructions`);
    // Outlines are padded to even lengths: compare what the glyph held.
    assert.deepEqual(now.bytes.slice(0, was.bytes.length), was.bytes, `glyph ${i}'s outline changed`);
  });
  for (const tag of ['cmap', 'hmtx', 'name', 'OS/2']) assert.deepEqual(after.tables[tag], before.tables[tag], tag);
});

test('what is not a TrueType font comes back as it was', () => {
  const cff = new Uint8Array(64);
  cff.set([0x4f, 0x54, 0x54, 0x4f]); // 'OTTO': outlines in CFF, no TrueType hinting
  const truncated = new Uint8Array(readFileSync(DEJAVU_SANS).subarray(0, 4000));
  for (const [what, bytes] of [
    ['a CFF font', cff],
    ['a TrueType font cut short', truncated],
    ['a few bytes', new Uint8Array([0, 1, 0])],
  ]) {
    assert.equal(withoutHinting(bytes), bytes, what);
  }
});
