// TrueType fonts without their hinting programs. A PDF's embedded TrueType
// fonts are often cut down or broken in their instructions (a font program
// cut short, functions missing); this web view's font engine runs them when
// it draws the glyphs and, when one fails, draws nothing at all. A page is
// laid out at the PDF's own glyph positions, never snapped to the screen's
// pixels, so the programs bring nothing a page needs: they are left out, and
// every glyph draws from its outline, as other PDF renderers draw it.

const TRUETYPE_VERSIONS = new Set([0x00010000, 0x74727565]); // 1.0, 'true'
const HINTING_TABLES = new Set(['fpgm', 'prep', 'cvt ']);
const TABLE_RECORD_SIZE = 16;
const OFFSET_TABLE_SIZE = 12;

// Flags of a composite glyph's components.
const ARGS_ARE_WORDS = 0x0001;
const HAS_SCALE = 0x0008;
const MORE_COMPONENTS = 0x0020;
const HAS_X_AND_Y_SCALE = 0x0040;
const HAS_TWO_BY_TWO = 0x0080;
const HAS_INSTRUCTIONS = 0x0100;

function readTables(view) {
  const tables = new Map();
  const count = view.getUint16(4);
  for (let i = 0; i < count; i++) {
    const at = OFFSET_TABLE_SIZE + i * TABLE_RECORD_SIZE;
    const tag = String.fromCharCode(...new Uint8Array(view.buffer, view.byteOffset + at, 4));
    tables.set(tag, { offset: view.getUint32(at + 8), length: view.getUint32(at + 12) });
  }
  return tables;
}

function glyphOffsets(bytes, view, tables, glyphCount) {
  const loca = tables.get('loca');
  const head = tables.get('head');
  const long = view.getInt16(head.offset + 50) === 1;
  const offsets = [];
  for (let i = 0; i <= glyphCount; i++) {
    offsets.push(long ? view.getUint32(loca.offset + i * 4) : view.getUint16(loca.offset + i * 2) * 2);
  }
  return offsets;
}

/** A glyph's bytes without its instructions (a copy), or the glyph as it is when it cannot be read. */
function glyphWithoutInstructions(bytes, view, start, end) {
  const glyph = bytes.subarray(start, end);
  if (end - start < 10) return glyph;
  const contours = view.getInt16(start);
  if (contours >= 0) {
    const lengthAt = start + 10 + contours * 2;
    if (lengthAt + 2 > end) return glyph;
    const instructions = view.getUint16(lengthAt);
    const rest = lengthAt + 2 + instructions;
    if (rest > end) return glyph;
    const out = new Uint8Array(end - start - instructions);
    out.set(bytes.subarray(start, lengthAt + 2));
    new DataView(out.buffer).setUint16(lengthAt - start, 0);
    out.set(bytes.subarray(rest, end), lengthAt + 2 - start);
    return out;
  }
  let at = start + 10;
  let lastFlagsAt = at;
  let flags;
  do {
    if (at + 4 > end) return glyph;
    lastFlagsAt = at;
    flags = view.getUint16(at);
    at += 4 + (flags & ARGS_ARE_WORDS ? 4 : 2);
    if (flags & HAS_SCALE) at += 2;
    else if (flags & HAS_X_AND_Y_SCALE) at += 4;
    else if (flags & HAS_TWO_BY_TWO) at += 8;
  } while (flags & MORE_COMPONENTS);
  if (at > end || !(flags & HAS_INSTRUCTIONS)) return glyph;
  const out = bytes.slice(start, at);
  new DataView(out.buffer).setUint16(lastFlagsAt - start, flags & ~HAS_INSTRUCTIONS);
  return out;
}

const padded = (length) => (length + 3) & ~3;

function checksum(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let sum = 0;
  for (let at = 0; at < bytes.length; at += 4) sum = (sum + view.getUint32(at)) >>> 0;
  return sum;
}

/**
 * `font` (the bytes of an OpenType or TrueType font) without its TrueType
 * hinting: no font program, no control-value program or table, no glyph
 * instructions. Anything else (a font of outlines in CFF, a collection,
 * bytes it cannot read) comes back as it is.
 */
export function withoutHinting(font) {
  const bytes =
    font instanceof Uint8Array ? font : new Uint8Array(font.buffer ?? font, font.byteOffset ?? 0, font.byteLength);
  if (bytes.length < OFFSET_TABLE_SIZE) return font;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (!TRUETYPE_VERSIONS.has(view.getUint32(0))) return font;
  try {
    return rebuilt(bytes, view);
  } catch {
    return font;
  }
}

function rebuilt(bytes, view) {
  const tables = readTables(view);
  for (const { offset, length } of tables.values()) {
    if (offset + length > bytes.length) throw new RangeError('a table lies past the end of the font');
  }
  const maxp = tables.get('maxp');
  if (!tables.has('glyf') || !tables.has('loca') || !tables.has('head') || !maxp) throw new RangeError('no glyphs');
  const glyphCount = view.getUint16(maxp.offset + 4);
  const offsets = glyphOffsets(bytes, view, tables, glyphCount);
  const glyf = tables.get('glyf');
  const glyphs = [];
  for (let i = 0; i < glyphCount; i++) {
    const start = glyf.offset + offsets[i];
    const end = glyf.offset + offsets[i + 1];
    glyphs.push(
      end > start
        ? glyphWithoutInstructions(bytes, view, start, Math.min(end, glyf.offset + glyf.length))
        : new Uint8Array(0),
    );
  }
  // Glyphs start on even offsets; the locations are written long.
  const newGlyf = new Uint8Array(glyphs.reduce((sum, glyph) => sum + glyph.length + (glyph.length & 1), 0));
  const newLoca = new Uint8Array((glyphCount + 1) * 4);
  const locaView = new DataView(newLoca.buffer);
  let at = 0;
  glyphs.forEach((glyph, i) => {
    locaView.setUint32(i * 4, at);
    newGlyf.set(glyph, at);
    at += glyph.length + (glyph.length & 1);
  });
  locaView.setUint32(glyphCount * 4, at);

  const replaced = new Map([
    ['glyf', newGlyf],
    ['loca', newLoca],
  ]);
  const head = bytes.slice(tables.get('head').offset, tables.get('head').offset + tables.get('head').length);
  const headView = new DataView(head.buffer);
  headView.setInt16(50, 1); // long glyph locations
  headView.setUint32(8, 0); // the whole font's checksum adjustment, which nothing reads
  replaced.set('head', head);
  const newMaxp = bytes.slice(maxp.offset, maxp.offset + maxp.length);
  if (newMaxp.length >= 28) new DataView(newMaxp.buffer).setUint16(26, 0); // largest glyph program
  replaced.set('maxp', newMaxp);

  const kept = [...tables].filter(([tag]) => !HINTING_TABLES.has(tag));
  const contents = kept.map(([tag, { offset, length }]) => [
    tag,
    replaced.get(tag) ?? bytes.subarray(offset, offset + length),
  ]);
  const directorySize = OFFSET_TABLE_SIZE + contents.length * TABLE_RECORD_SIZE;
  const out = new Uint8Array(directorySize + contents.reduce((sum, [, data]) => sum + padded(data.length), 0));
  const outView = new DataView(out.buffer);
  outView.setUint32(0, view.getUint32(0));
  const entrySelector = Math.floor(Math.log2(contents.length));
  outView.setUint16(4, contents.length);
  outView.setUint16(6, 2 ** entrySelector * 16);
  outView.setUint16(8, entrySelector);
  outView.setUint16(10, contents.length * 16 - 2 ** entrySelector * 16);
  let dataAt = directorySize;
  contents.forEach(([tag, data], i) => {
    const record = OFFSET_TABLE_SIZE + i * TABLE_RECORD_SIZE;
    for (let c = 0; c < 4; c++) out[record + c] = tag.charCodeAt(c);
    out.set(data, dataAt);
    outView.setUint32(record + 4, checksum(out.subarray(dataAt, dataAt + padded(data.length))));
    outView.setUint32(record + 8, dataAt);
    outView.setUint32(record + 12, data.length);
    dataAt += padded(data.length);
  });
  return out;
}

/**
 * Makes every font face built from bytes in `scope` (PDF.js builds one for
 * each font a document embeds) leave out its TrueType hinting.
 */
export function installUnhintedFontFaces(scope = globalThis) {
  const NativeFontFace = scope.FontFace;
  if (typeof NativeFontFace !== 'function') return;
  scope.FontFace = class extends NativeFontFace {
    constructor(family, source, descriptors) {
      super(family, typeof source === 'string' ? source : withoutHinting(source), descriptors);
    }
  };
}
