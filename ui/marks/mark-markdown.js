// A book's highlights as Markdown, pure: its title, then under each chapter
// title each quote as a block quote with its printed page label, its note
// below it; those not found in the file's version last, under their own title.

// What would start a heading, a list or a quote at a line's start: a mark, or a number's dot.
const LINE_MARK = /^[#>+\-*=|]/;
const LINE_NUMBER = /^(\d+)([.)])/;

function quoteLine(quote) {
  return quote.replace(/\s+/g, ' ').trim().replace(LINE_MARK, '\\$&').replace(LINE_NUMBER, '$1\\$2');
}

const heading = (level, text) => `${'#'.repeat(level)} ${text.replace(/\s+/g, ' ').trim()}`;

/**
 * The Markdown of `groups` (groupByChapter's: { title, lost?, marks }) for
 * the book `title`: `pageText(label)` words a printed page label, `lostTitle`
 * heads the highlights not found in this version.
 */
export function marksMarkdown({ title, groups, labelOf, pageText, lostTitle }) {
  const parts = [heading(1, title)];
  for (const group of groups) {
    if (group.lost) parts.push(heading(2, lostTitle));
    else if (group.title) parts.push(heading(2, group.title));
    for (const mark of group.marks) {
      parts.push(`> ${quoteLine(mark.quote)}\n>\n> — ${pageText(labelOf(mark.page))}`);
      const note = mark.note.replace(/\r\n?/g, '\n').trim();
      if (note) parts.push(note);
    }
  }
  return `${parts.join('\n\n')}\n`;
}

/** A file name for a book's export: its name without the extension, then `suffix`. */
export function exportName(fileName, suffix) {
  const base = fileName.replace(/\.pdf$/i, '') || 'highlights';
  return `${base}${suffix}`;
}
