import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  copyText,
  findMatches,
  foldCase,
  normaliseQuery,
  pageSearchText,
  pageSearchTextOnly,
} from '../../../ui/document/search-text.js';

const lines = (...strs) => strs.map((str) => ({ str, hasEOL: true }));

test('a page becomes one line of search text', () => {
  const cases = [
    ['ligatures unfold', [{ str: 'e\ufb03cient \ufb01nd' }], 'efficient find'],
    ['diacritics drop', [{ str: 'Café crème, naïve Ångström' }], 'Cafe creme, naive Angstrom'],
    ['Cyrillic accents drop', [{ str: 'Ёлка й' }], 'Елка и'],
    ['Arabic vowel marks drop', [{ str: 'كَتَبَ' }], 'كتب'],
    ['Devanagari vowel signs stay', [{ str: 'हिन्दी' }], 'हिन्दी'],
    ['Bengali stays', [{ str: 'বাংলা ভাষা' }], 'বাংলা ভাষা'],
    ['full-width letters unfold', [{ str: 'ＰＤＦ' }], 'PDF'],
    ['line breaks are spaces', lines('first line', 'second'), 'first line second'],
    ['runs of white space are one', [{ str: '  a \t\u00a0 b  ' }], 'a b'],
    ['hyphen at a line end joins', lines('the hyphen-', 'ation here'), 'the hyphenation here'],
    ['a hyphen mid-line stays', [{ str: 'well-known' }], 'well-known'],
    ['a dash before a break is no hyphen', lines('page 3 -', '4'), 'page 3 - 4'],
    ['soft hyphens vanish', lines('hyph\u00aden\u00ad', 'ation'), 'hyphenation'],
    ['no space between CJK across a break', lines('中文的', '文本'), '中文的文本'],
    ['no space between CJK across a gap', [{ str: '日本 語' }], '日本語'],
    ['Latin beside CJK keeps its space', lines('PDF', '文件'), 'PDF 文件'],
    ['empty items carry breaks', [{ str: 'a' }, { str: '', hasEOL: true }, { str: 'b' }], 'a b'],
  ];
  for (const [what, items, expected] of cases) {
    assert.equal(pageSearchText(items).text, expected, what);
    assert.equal(pageSearchTextOnly(items), expected, `${what}, without the map`);
  }
});

test('each unit of the search text maps back to its item offset', () => {
  const items = [{ str: 'ﬁn', hasEOL: true }, { str: 'é' }];
  const { text, map } = pageSearchText(items);
  assert.equal(text, 'fin e');
  // ﬁ (offset 0) gives two units; the break is -1; é sits at offset 2.
  assert.deepEqual([...map], [0, 0, 1, -1, 2]);
});

test('matches are found as a reader expects', () => {
  const page = (...strs) => pageSearchText(lines(...strs)).text;
  const cases = [
    ['ignores case', page('The Chapter'), 'chapter', {}, [4]],
    ['match case', page('The Chapter chapter'), 'chapter', { matchCase: true }, [12]],
    ['ignores diacritics', page('résumé'), normaliseQuery('resume'), {}, [0]],
    ['query diacritics too', page('resume'), normaliseQuery('Résumé'), {}, [0]],
    ['across a line break', page('find this', 'word here'), normaliseQuery('this word'), {}, [5]],
    ['across hyphenation', page('hyphen-', 'ation'), 'hyphenation', {}, [0]],
    ['CJK without spaces', page('我们读', '书吧'), normaliseQuery('读书'), {}, [2]],
    ['whole words', page('cat catalog cat.'), 'cat', { wholeWords: true }, [0, 12]],
    ['whole words with CJK', page('中文的文本'), '文', { wholeWords: true }, [1, 3]],
    ['non-overlapping', page('aaaa'), 'aa', {}, [0, 2]],
    ['Greek final sigma', page('ΟΔΟΣ'), foldCase(normaliseQuery('οδος')), {}, [0]],
    ['Cyrillic', page('Москва'), 'москва', {}, [0]],
    ['regular-expression characters are plain', page('a.*b (x) a+b'), 'a+b', {}, [9]],
    ['empty query', page('text'), '', {}, []],
  ];
  for (const [what, text, query, options, expected] of cases)
    assert.deepEqual(findMatches(text, query, options), expected, what);
});

test('long queries cost little and find exactly', () => {
  const text = 'a'.repeat(200_000);
  const started = performance.now();
  assert.deepEqual(findMatches(text, `${'a'.repeat(9_999)}b`), []);
  assert.equal(findMatches(text, 'a'.repeat(10_000)).length, 20);
  assert.ok(performance.now() - started < 500);
});

test('copied text is plain', () => {
  const cases = [
    ['ligatures spelled out', 'e\ufb03cient \ufb02ow', 'efficient flow'],
    ['hyphenated words joined', 'a hyphen-\nated word', 'a hyphenated word'],
    ['soft hyphen at a break joined', 'hyph\u00ad\nen', 'hyphen'],
    ['a dash at a line end stays', 'range 3 -\n4', 'range 3 -\n4'],
    ['other breaks kept', 'one line\nanother', 'one line\nanother'],
  ];
  for (const [what, input, expected] of cases) assert.equal(copyText(input), expected, what);
});
