#include "speech_text.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lirrow {
namespace {

// Whether the byte at `i` starts a character XML 1.0 refuses: C0 controls but
// tab, newline and return. (UTF-8 past ASCII passes through whole.)
bool refused_by_xml(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

void append_escaped(std::string& out, const std::string& text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += refused_by_xml(c) ? ' ' : ch;
    }
  }
}

}  // namespace

std::string sentence_ssml(const std::vector<MarkedText>& pieces) {
  std::string out = "<speak><s>";
  for (const auto& piece : pieces) {
    out += "<mark name=\"";
    append_escaped(out, piece.mark);
    out += "\"/>";
    append_escaped(out, piece.text);
  }
  out += "</s></speak>";
  return out;
}

nlohmann::json voice_list(const std::vector<ServiceVoice>& voices) {
  std::vector<const ServiceVoice*> kept;
  for (const auto& voice : voices) {
    bool variant = !voice.variant.empty() && voice.variant != "none";
    if (variant || voice.name.empty() || voice.name.find('+') != std::string::npos) continue;
    kept.push_back(&voice);
  }
  std::sort(kept.begin(), kept.end(), [](const ServiceVoice* a, const ServiceVoice* b) {
    return std::tie(a->language, a->name) < std::tie(b->language, b->name);
  });
  auto list = nlohmann::json::array();
  for (const auto* voice : kept) list.push_back({{"name", voice->name}, {"language", voice->language}});
  return list;
}

int rate_for_speed(double speed) {
  if (!std::isfinite(speed) || speed <= 0) return 0;
  // Below normal, half speed is the slowest rate; above, double the fastest.
  double rate = speed < 1 ? (speed - 1) * 200 : (speed - 1) * 100;
  return static_cast<int>(std::lround(std::clamp(rate, -100.0, 100.0)));
}

}  // namespace lirrow
