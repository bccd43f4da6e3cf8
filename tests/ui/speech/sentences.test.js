import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LONGEST_SENTENCE, splitSentences } from '../../../ui/speech/sentences.js';

const sentences = (text, language) => splitSentences(text, language).map(([from, to]) => text.slice(from, to));

test('sentences end at their marks, not after abbreviations, initials or numbers', () => {
  const cases = [
    ['en', 'It rained. We stayed in! Did you? Yes.', ['It rained.', 'We stayed in!', 'Did you?', 'Yes.']],
    ['en', 'Ask Dr. Brown, e.g. on Monday. Then go.', ['Ask Dr. Brown, e.g. on Monday.', 'Then go.']],
    ['en', 'See Fig. 3 and No. 4 in vol. 2. Done.', ['See Fig. 3 and No. 4 in vol. 2.', 'Done.']],
    ['en', 'J. R. Tolkien wrote it. It costs 3.50 now.', ['J. R. Tolkien wrote it.', 'It costs 3.50 now.']],
    ['en', 'He said "Stop." Then he left.', ['He said "Stop."', 'Then he left.']],
    ['en', 'lower case after a point. is no new one', ['lower case after a point. is no new one']],
    [
      'fr',
      'M. Dupont est venu. Mme Martin aussi, cf. p. 4. Fin.',
      ['M. Dupont est venu.', 'Mme Martin aussi, cf. p. 4.', 'Fin.'],
    ],
    ['fr-CA', 'Voir chap. 2 et fig. 5. Ensuite ?', ['Voir chap. 2 et fig. 5.', 'Ensuite ?']],
    ['de', 'Siehe Abb. 2 bzw. S. 4. Gut.', ['Siehe Abb. 2 bzw. S. 4.', 'Gut.']],
    ['en', '   . 42 .  ', ['42 .']],
    ['zh', '今天下雨。我们在家！', ['今天下雨。', '我们在家！']],
  ];
  for (const [language, text, expected] of cases) assert.deepEqual(sentences(text, language), expected, text);
});

test('a sentence longer than a breath is cut at a clause, else at a space', () => {
  const clause = `${'word '.repeat(40).trim()}, ${'more '.repeat(40).trim()}.`;
  const pieces = sentences(clause, 'en');
  assert.equal(pieces.length, 2);
  assert.ok(pieces[0].endsWith(','), pieces[0]);
  const unbroken = 'x'.repeat(10000);
  const cut = splitSentences(unbroken, 'en');
  assert.ok(cut.every(([from, to]) => to - from <= LONGEST_SENTENCE));
  assert.equal(
    cut.reduce((sum, [from, to]) => sum + to - from, 0),
    unbroken.length,
  );
  const spaced = 'lorem ipsum '.repeat(1000);
  assert.ok(sentences(spaced, 'en').every((s) => s.length <= LONGEST_SENTENCE && !s.startsWith(' ')));
});
