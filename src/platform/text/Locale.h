#pragma once
// Locale codes as the string tables name them: the language alone, lowercase ("en", "ja").
// Pure functions: safe from any thread (SystemLocale reads the environment, so not while another
// thread changes it).

#include <string>
#include <string_view>

namespace platform
{
// The language of the process's message locale: LC_ALL, else LC_MESSAGES, else LANG (the first
// that is set and not empty), reduced to its language. "C", "POSIX" and nothing set give "en".
std::string SystemLocale();

// "ja_JP.UTF-8" -> "ja", "pt-BR" -> "pt", "EN" -> "en", "C"/"POSIX"/"" -> "en". Anything that is not
// 2–8 ASCII letters after reduction gives "en" too: the code is used in file names.
std::string NormalizeLocale(std::string_view code);
} // namespace platform
