// A copy of a document with its highlights as the file format's own
// highlight annotations (their quads, their colour, the note as contents,
// an appearance for readers that draw none themselves), made with pdf-lib
// from the document's bytes; the document itself is left as it was.

/** The colours of the highlights in the copy (RGB, 0 to 1). */
export const COPY_COLOURS = {
  amber: [0.94, 0.77, 0.31],
  sage: [0.55, 0.75, 0.51],
  sky: [0.47, 0.67, 0.88],
  rose: [0.9, 0.55, 0.63],
};
const OPACITY = 0.45;

// The date form of the file format: D:YYYYMMDDHHmmSSZ.
const pdfDate = (ms) => `D:${new Date(ms).toISOString().replace(/[-:T]/g, '').slice(0, 14)}Z`;

function boundsOf(quads) {
  const xs = quads.flatMap((quad) => [quad[0], quad[2], quad[4], quad[6]]);
  const ys = quads.flatMap((quad) => [quad[1], quad[3], quad[5], quad[7]]);
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

// The drawing of the annotation: each quad filled in its colour, multiplied over the page.
function appearance(context, mark, rect) {
  const [r, g, b] = COPY_COLOURS[mark.colour];
  const paths = mark.quads.map(
    ([x1, y1, x2, y2, x3, y3, x4, y4]) => `${x1} ${y1} m ${x2} ${y2} l ${x4} ${y4} l ${x3} ${y3} l h f`,
  );
  const state = context.obj({ Type: 'ExtGState', BM: 'Multiply', ca: OPACITY });
  const form = context.stream(`/Mark gs ${r} ${g} ${b} rg ${paths.join(' ')}`, {
    Type: 'XObject',
    Subtype: 'Form',
    BBox: rect,
    Resources: context.obj({ ExtGState: context.obj({ Mark: state }) }),
  });
  return context.register(form);
}

/**
 * The bytes of a copy of the document `bytes` with `marks` (those found in
 * this version) as highlight annotations. `lib` is pdf-lib's module.
 */
export async function annotatedCopy(lib, bytes, marks) {
  const { PDFDocument, PDFHexString, PDFName, PDFString } = lib;
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  const pages = doc.getPages();
  const { context } = doc;
  for (const mark of marks) {
    const page = pages[mark.page - 1];
    if (mark.lost || !page || mark.quads.length === 0) continue;
    const rect = boundsOf(mark.quads);
    const annot = context.obj({
      Type: 'Annot',
      Subtype: 'Highlight',
      Rect: rect,
      QuadPoints: mark.quads.flat(),
      C: COPY_COLOURS[mark.colour],
      CA: OPACITY,
      F: 4,
      P: page.ref,
    });
    annot.set(PDFName.of('NM'), PDFString.of(mark.id));
    annot.set(PDFName.of('M'), PDFString.of(pdfDate(mark.changed)));
    if (mark.note.trim()) annot.set(PDFName.of('Contents'), PDFHexString.fromText(mark.note));
    annot.set(PDFName.of('AP'), context.obj({ N: appearance(context, mark, rect) }));
    page.node.addAnnot(context.register(annot));
  }
  return doc.save({ useObjectStreams: false });
}

/** `bytes` in base64, a piece at a time (a spread of a whole file would overflow the stack). */
export function base64Of(bytes) {
  const PIECE = 0x8000;
  let binary = '';
  for (let at = 0; at < bytes.length; at += PIECE) binary += String.fromCharCode(...bytes.subarray(at, at + PIECE));
  return btoa(binary);
}
