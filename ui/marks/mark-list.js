// The list of a document's highlights, pure: filtered by colour and by words
// of their quotes or notes, grouped under the outline's chapter titles in
// reading order, those not found in the file's version last.

const folded = (text) => text.normalize('NFKC').toLocaleLowerCase().replace(/\s+/g, ' ').trim();

/** The highlights (in reading order) of `colours` (all when empty) whose quote or note holds `query`. */
export function filterMarks(marks, { colours = [], query = '' } = {}) {
  const wanted = folded(query);
  return marks.filter(
    (mark) =>
      (colours.length === 0 || colours.includes(mark.colour)) &&
      (wanted === '' || folded(mark.quote).includes(wanted) || folded(mark.note).includes(wanted)),
  );
}

/**
 * Groups `marks` (in reading order) under `chapters` ({ title, page }, in
 * outline order): a highlight falls under the last chapter starting on or
 * before its page; those before the first chapter under a title of null;
 * those not found in this version in a last group `{ lost: true }`.
 * Groups without highlights are left out.
 */
export function groupByChapter(marks, chapters) {
  const starts = chapters.filter((c) => Number.isInteger(c.page)).sort((a, b) => a.page - b.page);
  const groups = [];
  const lost = [];
  let current = null;
  for (const mark of marks) {
    if (mark.lost) {
      lost.push(mark);
      continue;
    }
    let chapter = null;
    for (const start of starts) {
      if (start.page > mark.page) break;
      chapter = start;
    }
    if (!current || current.chapter !== chapter) {
      current = { title: chapter?.title ?? null, chapter, marks: [] };
      groups.push(current);
    }
    current.marks.push(mark);
  }
  const result = groups.map(({ title, marks: list }) => ({ title, marks: list }));
  if (lost.length) result.push({ title: null, lost: true, marks: lost });
  return result;
}

/** The first `count` words of a note, with "…" when it goes on. */
export function firstWords(note, count = 10) {
  const words = note.trim().split(/\s+/).filter(Boolean);
  return words.length > count ? `${words.slice(0, count).join(' ')}…` : words.join(' ');
}
