#include "app/download_name.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavlo {
namespace {

struct Character {
  char32_t code;
  std::string_view bytes;
};

// Well-formed UTF-8 characters only; a stray byte is skipped rather than guessed at.
std::vector<Character> decode(std::string_view text) {
  std::vector<Character> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool ok = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      ok = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    ok = ok && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
         !(code >= 0xD800 && code <= 0xDFFF);
    if (ok) out.push_back({code, text.substr(i, length)});
    i += ok ? length : 1;
  }
  return out;
}

// Controls, and the invisible marks that can make "exe.txt" show as "txt.exe".
bool is_unwanted(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200E && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Folder separators, and what Windows cannot hold either, so a file carried there keeps its name.
bool is_reserved(char32_t c) {
  return c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
}

constexpr Character kDash{'-', "-"};

bool is_trimmed(char32_t c) { return c == ' ' || c == '.' || c == 0x3000; }

std::size_t extension_start(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

// The longest run of whole characters from the front of text that fits in max_bytes.
std::string_view fit(std::string_view text, std::size_t max_bytes) {
  std::size_t used = 0;
  for (const Character& c : decode(text)) {
    if (used + c.bytes.size() > max_bytes) break;
    used += c.bytes.size();
  }
  return text.substr(0, used);
}

}  // namespace

std::string plain_file_name(std::string_view suggested) {
  // Replaced, never cut at: "初一/初二 名单" must not become "初二 名单", nor lose its extension.
  std::vector<Character> kept;
  for (const Character& c : decode(suggested)) kept.push_back(is_unwanted(c.code) || is_reserved(c.code) ? kDash : c);
  std::size_t first = 0, last = kept.size();
  while (first < last && is_trimmed(kept[first].code)) ++first;
  while (last > first && (kept[last - 1].code == ' ' || kept[last - 1].code == 0x3000)) --last;
  // A name that was only an extension (".tavloroster") keeps it after the fallback stem.
  const bool only_extension =
      first > 0 && kept[first - 1].code == '.' &&
      std::none_of(kept.begin() + first, kept.begin() + last, [](const Character& c) { return c.code == '.'; });
  std::string name;
  for (std::size_t i = first; i < last; ++i) name.append(kept[i].bytes);
  if (name.empty()) return std::string(kFallbackDownloadName);
  if (only_extension) name = std::string(kFallbackDownloadName) + "." + name;
  if (name.size() <= kMaxDownloadNameBytes) return name;

  // Too long: shorten the stem so the extension, which says what the file is, survives.
  const std::string_view whole(name);
  const std::size_t dot = extension_start(whole);
  const std::string_view ext = whole.substr(dot);
  if (ext.size() <= 16 && dot > 0)
    return std::string(fit(whole.substr(0, dot), kMaxDownloadNameBytes - ext.size())) + std::string(ext);
  return std::string(fit(whole, kMaxDownloadNameBytes));
}

std::string numbered_file_name(std::string_view name, int n) {
  if (n <= 1) return std::string(name);
  const std::size_t dot = extension_start(name);
  return std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")" + std::string(name.substr(dot));
}

}  // namespace tavlo
