// Word boxes two ways: poppler's, read from the PDF by pdftotext, and the
// program's, as the page shows them (a DOM range over the word in the text
// layer, or find's mark), both in CSS pixels of the web view.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const exec = promisify(execFile);

/** Poppler's words of page `n` of `path`: { text, xMin, yMin, xMax, yMax } in points from the top left. */
export async function popplerWords(path, n = 1) {
  const { stdout } = await exec('pdftotext', ['-f', String(n), '-l', String(n), '-bbox-layout', path, '-']);
  const words = [];
  const pattern = /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g;
  for (const [, xMin, yMin, xMax, yMax, text] of stdout.matchAll(pattern))
    words.push({ text, xMin: Number(xMin), yMin: Number(yMin), xMax: Number(xMax), yMax: Number(yMax) });
  return words;
}

/**
 * The on-screen boxes of `words` ({ text, occurrence }) on page `page`, each
 * the union of the client rects of a DOM range over that occurrence (from 0,
 * in the layer's order) of the word within one text span, with the page's
 * place and scale: { page: {left, top, right, scale}, boxes: [{x0, x1, y0, y1} | null] }.
 */
export function rangeBoxes(reader, page, words) {
  return reader.run(
    `
    const region = document.querySelector('#pageHost .page-text[data-page="' + args.page + '"]');
    if (!region) return null;
    // The layer lies where the whole page would (a crop or zone zoom shows a part of it).
    const origin = region.querySelector('.textLayer').getBoundingClientRect();
    const scale = Number(region.style.getPropertyValue('--total-scale-factor'));
    const spans = [...region.querySelectorAll('.textLayer span[role="presentation"]')];
    const union = (rects) => {
      const list = [...rects].filter((r) => r.width > 0);
      if (list.length === 0) return null;
      return {
        x0: Math.min(...list.map((r) => r.left)), x1: Math.max(...list.map((r) => r.right)),
        y0: Math.min(...list.map((r) => r.top)), y1: Math.max(...list.map((r) => r.bottom)),
      };
    };
    // The text nodes of a span with their offsets in its text.
    const textNodes = (span) => {
      const walker = document.createTreeWalker(span, NodeFilter.SHOW_TEXT);
      const nodes = [];
      let at = 0;
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        nodes.push({ node, at });
        at += node.data.length;
      }
      return nodes;
    };
    const place = (nodes, offset, end) => {
      for (const { node, at } of nodes)
        if (offset < at + node.data.length || (end && offset === at + node.data.length)) return [node, offset - at];
      const last = nodes[nodes.length - 1];
      return [last.node, last.node.data.length];
    };
    const boxes = args.words.map(({ text, occurrence }) => {
      const pattern = new RegExp('(^|[^\\\\p{L}])' + text + '(?![\\\\p{L}])', 'gu');
      let seen = 0;
      for (const span of spans) {
        for (const match of span.textContent.matchAll(pattern)) {
          if (seen++ < occurrence) continue;
          const from = match.index + match[1].length;
          const nodes = textNodes(span);
          const range = document.createRange();
          range.setStart(...place(nodes, from, false));
          range.setEnd(...place(nodes, from + text.length, true));
          return union(range.getClientRects());
        }
      }
      return null;
    });
    return { page: { left: origin.left, top: origin.top, right: origin.right, scale }, boxes };`,
    { page, words },
  );
}

/** The box of find's current mark in CSS pixels, with the text it marks, or null. */
export const currentMarkBox = (reader) =>
  reader.run(`
    const marks = [...document.querySelectorAll('#pageHost .highlight.selected')];
    if (marks.length === 0) return null;
    const rects = marks.flatMap((m) => [...m.getClientRects()]).filter((r) => r.width > 0);
    return {
      text: marks.map((m) => m.textContent).join(''),
      x0: Math.min(...rects.map((r) => r.left)), x1: Math.max(...rects.map((r) => r.right)),
      y0: Math.min(...rects.map((r) => r.top)), y1: Math.max(...rects.map((r) => r.bottom)),
    };`);

/** Poppler's box of `word` in CSS pixels of a page at `origin` ({left, top, scale}). */
export const onScreen = (word, { left, top, scale }) => ({
  x0: left + word.xMin * scale,
  x1: left + word.xMax * scale,
  y0: top + word.yMin * scale,
  y1: top + word.yMax * scale,
});

/**
 * Poppler's box of `word` on a page turned by 90° with the interface
 * ({top, right, scale} of its layer): the line runs down the screen.
 */
export const onScreenTurned = (word, { top, right, scale }) => ({
  x0: right - word.yMax * scale,
  x1: right - word.yMin * scale,
  y0: top + word.xMin * scale,
  y1: top + word.xMax * scale,
});

/** How far `box`'s left and right edges lie from `expected`'s, in CSS pixels. */
export const edgeErrors = (box, expected) => [Math.abs(box.x0 - expected.x0), Math.abs(box.x1 - expected.x1)];

/** How far `box`'s top and bottom edges lie from `expected`'s: a word's ends on a turned page. */
export const turnedEdgeErrors = (box, expected) => [Math.abs(box.y0 - expected.y0), Math.abs(box.y1 - expected.y1)];
