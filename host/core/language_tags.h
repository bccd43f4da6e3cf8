// The desktop's language list (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as the
// language tags a web view prefers, most wanted first.
#pragma once

#include <string>
#include <vector>

namespace lirrow {

// "pt_BR.UTF-8@euro" → "pt-BR". The C and POSIX locales name no language and
// are left out, and so are repeats: {"pt_BR.UTF-8", "pt_BR", "pt", "C"} gives
// {"pt-BR", "pt"}.
std::vector<std::string> language_tags(const std::vector<std::string>& locale_names);

}  // namespace lirrow
