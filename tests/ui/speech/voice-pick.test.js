import assert from 'node:assert/strict';
import { test } from 'node:test';
import { guessLanguage, pickVoice, readingLanguage } from '../../../ui/speech/voice-pick.js';

test('the language of a text, among the ten, guessed from its script or its common words', () => {
  const cases = [
    ['The river was wide and the boats went down to the sea with the tide.', 'en'],
    ['Le fleuve est large et les bateaux descendent vers la mer dans la brume du matin.', 'fr'],
    ['El río es ancho y los barcos bajan hacia el mar con la marea de la mañana.', 'es'],
    ['O rio é largo e os barcos descem para o mar com a maré da manhã que não para.', 'pt'],
    ['Река широкая, и лодки спускаются к морю вместе с приливом каждое утро.', 'ru'],
    [
      '这条河很宽，船只随着潮水顺流而下，一直驶向大海，每天早上都是这样的景色。这条河很宽，船只随着潮水顺流而下。',
      'zh',
    ],
    ['नदी चौड़ी है और नावें ज्वार के साथ समुद्र की ओर जाती हैं हर सुबह यही होता है।', 'hi'],
    ['নদীটি প্রশস্ত এবং নৌকাগুলি জোয়ারের সাথে সমুদ্রের দিকে যায় প্রতিদিন সকালে।', 'bn'],
    ['النهر واسع والقوارب تنزل إلى البحر مع المد كل صباح في الضباب الخفيف.', 'ar'],
    ['دریا چوڑا ہے اور کشتیاں ہر صبح جوار کے ساتھ سمندر کی طرف جاتی ہیں۔', 'ur'],
    ['Too short.', null],
    ['Zxq vbn mlk qwe rty uio pas dfg hjk zxc vbn mlk qwe rty uio.', null],
  ];
  for (const [text, expected] of cases) assert.equal(guessLanguage(text), expected, text);
});

test('the reading language: the document tag first, its text next, the interface last', () => {
  const french = 'Le fleuve est large et les bateaux descendent vers la mer dans la brume du matin.';
  const cases = [
    [{ documentLanguage: 'fr-FR', sampleText: '', interfaceLanguage: 'en' }, 'fr-FR'],
    [{ documentLanguage: 'pt_BR', interfaceLanguage: 'en' }, 'pt-BR'],
    [{ documentLanguage: '  ', sampleText: french, interfaceLanguage: 'en' }, 'fr'],
    [{ documentLanguage: 'not a tag!', sampleText: french, interfaceLanguage: 'en' }, 'fr'],
    [{ documentLanguage: null, sampleText: 'short', interfaceLanguage: 'es' }, 'es'],
    [{}, 'en'],
  ];
  for (const [facts, expected] of cases) assert.equal(readingLanguage(facts), expected, JSON.stringify(facts));
});

test('the voice for a language: the one chosen before, the exact tag, the language, or none', () => {
  const voices = [
    { name: 'English (Great Britain)', language: 'en-gb' },
    { name: 'English (America)', language: 'en-us' },
    { name: 'French (Belgium)', language: 'fr-be' },
    { name: 'French (France)', language: 'fr-fr' },
    { name: 'Spanish', language: 'es' },
    { name: 'Chinese (Cantonese)', language: 'yue' },
    { name: 'Chinese (Mandarin)', language: 'cmn' },
  ];
  const cases = [
    ['fr', null, 'French (France)'],
    ['fr-FR', null, 'French (France)'],
    ['fr-BE', null, 'French (Belgium)'],
    ['fr-CA', null, 'French (France)'],
    ['en', null, 'English (Great Britain)'],
    ['zh-CN', null, 'Chinese (Mandarin)'],
    ['zh', 'Chinese (Cantonese)', 'Chinese (Cantonese)'],
    ['fr', 'French (France)', 'French (France)'],
    ['fr', 'English (America)', 'French (France)'],
    ['en-US', null, 'English (America)'],
    ['es-MX', null, 'Spanish'],
    ['de', null, null],
  ];
  for (const [language, chosen, expected] of cases)
    assert.equal(pickVoice(voices, language, chosen)?.name ?? null, expected, `${language} ${chosen}`);
});
