/*
 * Checks three conversions for a speech service: sentence pieces into SSML, the service's voices
 * into a JSON list, and a speed factor into an integer rate. Each is called directly with fixed
 * input, so no speech service has to run.
 */
#include "speech_text.h"

#include <gtest/gtest.h>

namespace lirrow {
namespace {

// Control characters that XML forbids become spaces, while tab and newline pass through. The NUL
// is appended as a char because a plain literal would end there.
TEST(SentenceSsml, MarksTheStartAndEscapesText) {
  struct Case {
    std::string mark, text, expected;
  } cases[] = {
      {"s1", "Hello there.", "<speak><s><mark name=\"s1\"/>Hello there.</s></speak>"},
      {"s2", "Fish & chips <cheap>", "<speak><s><mark name=\"s2\"/>Fish &amp; chips &lt;cheap&gt;</s></speak>"},
      {"a\"b", "It's \"quoted\"", "<speak><s><mark name=\"a&quot;b\"/>It&apos;s &quot;quoted&quot;</s></speak>"},
      {"s3", std::string("bell\x07 and\x01 nul") + '\0' + "end",
       "<speak><s><mark name=\"s3\"/>bell  and  nul end</s></speak>"},
      {"s4", "Été à Noël\tnext\nline", "<speak><s><mark name=\"s4\"/>Été à Noël\tnext\nline</s></speak>"},
  };
  for (const auto& c : cases) EXPECT_EQ(sentence_ssml({{c.mark, c.text}}), c.expected) << c.text;
}

TEST(SentenceSsml, MarksEachPieceOfASentenceAcrossPages) {
  EXPECT_EQ(sentence_ssml({{"4:0", "It runs to the sea"}, {"4:1", "shore & back."}}),
            "<speak><s><mark name=\"4:0\"/>It runs to the sea<mark name=\"4:1\"/>shore &amp; back.</s></speak>");
  // No pieces still give a well-formed, empty sentence.
  EXPECT_EQ(sentence_ssml({}), "<speak><s></s></speak>");
}

// Entries whose third field names a variant, such as "Max", are dropped, as is the one with an
// empty name; "none" and an empty variant both count as plain.
TEST(VoiceList, KeepsOneEntryAVoiceSortedByLanguage) {
  std::vector<ServiceVoice> voices = {
      {"French (France)", "fr-fr", "none"},
      {"French (France)+Max", "fr-fr", "Max"},
      {"English (America)", "en-us", "none"},
      {"English (America)+klatt", "en-us", "klatt"},
      {"Afrikaans", "af", ""},
      {"", "de", "none"},
      {"German", "de", "none"},
  };
  nlohmann::json expected = nlohmann::json::array({
      {{"name", "Afrikaans"}, {"language", "af"}},
      {{"name", "German"}, {"language", "de"}},
      {{"name", "English (America)"}, {"language", "en-us"}},
      {{"name", "French (France)"}, {"language", "fr-fr"}},
  });
  EXPECT_EQ(voice_list(voices), expected);
  EXPECT_EQ(voice_list({}), nlohmann::json::array());
}

// The two sides of normal speed scale differently: 0.75 gives -50, but it takes 1.5 to give 50.
// Speeds beyond 0.5 and 2 are clamped to -100 and 100, while zero, negative and NaN speeds fall
// back to 0.
TEST(RateForSpeed, MapsHalfToDoubleOntoTheServiceRange) {
  struct Case {
    double speed;
    int rate;
  } cases[] = {{1, 0},   {0.5, -100}, {0.75, -50}, {2, 100}, {1.5, 50},
               {3, 100}, {0.1, -100}, {0, 0},      {-1, 0},  {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(rate_for_speed(c.speed), c.rate) << c.speed;
}

}  // namespace
}  // namespace lirrow
