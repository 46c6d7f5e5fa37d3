/*
 * Writes a fontconfig file that includes the main configuration and adds one rule for each
 * installed page family. write_narrowing_config runs the steps: main_config_path finds the file to
 * include, installed_families filters the wanted names through has_face, and narrowing_config
 * builds the XML. It returns false when there is no usable main configuration, no family is
 * installed or the write fails.
 */
#include "platform/fontconfig/engine_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <glib.h>

namespace tavlo::fonts {
namespace {

// Makes one pass over the input, so the ampersand that an escape adds is not escaped again.
std::string xml_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// FcFontList lists only faces that match the pattern and offers no substitute, so an empty set
// means the family is not installed. The null config stands for fontconfig's current one.
bool has_face(std::string_view family) {
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* faces = FcFontList(nullptr, pattern, objects);
  const bool found = faces && faces->nfont > 0;
  if (faces) FcFontSetDestroy(faces);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

std::string narrowing_config(std::string_view main_config, std::span<const std::string> families) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
      "  <include ignore_missing=\"no\">" +
      xml_text(main_config) + "</include>\n";
  for (const std::string& family : families) {
    const std::string name = xml_text(family);
    // The rule fires when the family is first in the request and the request carries a width;
    // without one the width test fails. assign_replace then drops the whole family list, fallbacks
    // included, and leaves this one name.
    xml +=
        "  <match target=\"pattern\">\n"
        "    <test qual=\"first\" name=\"family\" compare=\"eq\"><string>" +
        name +
        "</string></test>\n"
        "    <test name=\"width\" compare=\"more_eq\"><int>0</int></test>\n"
        "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
        name +
        "</string></edit>\n"
        "  </match>\n";
  }
  return xml + "</fontconfig>\n";
}

std::vector<std::string> installed_families(std::span<const std::string_view> families) {
  std::vector<std::string> installed;
  for (std::string_view family : families)
    if (has_face(family)) installed.emplace_back(family);
  return installed;
}

std::optional<std::string> main_config_path() {
  FcChar8* path = FcConfigFilename(nullptr);
  if (!path) return std::nullopt;
  std::string found(reinterpret_cast<const char*>(path));
  // The returned string belongs to the caller, so it is copied before being freed.
  FcStrFree(path);
  return found;
}

bool write_narrowing_config(const std::string& path) {
  const auto main_config = main_config_path();
  // Never include itself: a program started with this file already in FONTCONFIG_FILE.
  if (!main_config || *main_config == path || !FcInit()) return false;
  const auto families = installed_families(kPageFamilies);
  // Without a family there would be no rule to add, only the include.
  if (families.empty()) return false;
  const std::string text = narrowing_config(*main_config, families);
  // GLib writes a temporary file and renames it over path, so a reader does not meet a
  // half-written configuration.
  return g_file_set_contents(path.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace tavlo::fonts
