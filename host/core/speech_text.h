// What the host hands the speech service and tells the page about its voices:
// a sentence as SSML with an index mark at its start, the service's voice list
// cut to one entry a voice, the page's speed as the service's rate.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lirrow {

// A piece of a sentence and the mark reported when the voice reaches it.
struct MarkedText {
  std::string mark;
  std::string text;
};

// One sentence as SSML, `<speak><s><mark name="…"/>text<mark name="…"/>more</s></speak>`:
// a mark at the start of each piece (a sentence running onto the next page is
// two). Marks stand at starts: this service drops a mark placed right after a
// full stop. Text is escaped; characters XML cannot hold become spaces.
std::string sentence_ssml(const std::vector<MarkedText>& pieces);

struct ServiceVoice {
  std::string name;
  std::string language;
  std::string variant;
};

// The voices as the page lists them, [{name, language}] sorted by language then
// name: a synthesiser's variants of one voice ("English+Max", variant "Max")
// would drown the list in thousands of copies of each language.
nlohmann::json voice_list(const std::vector<ServiceVoice>& voices);

// The page's speed (1 = normal, 0.5 half, 2 double) as the service's rate,
// -100 to 100 with 0 normal.
int rate_for_speed(double speed);

}  // namespace lirrow
