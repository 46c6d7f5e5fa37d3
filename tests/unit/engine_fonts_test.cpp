// The engine's font lookups under the narrowing file against fontconfig's answers with the system
// configuration alone: the same face, drawn the same way, for every installed page family; the
// appended alternatives gone from the engine's lookups by name only; every family of the pages'
// font stacks listed.
#include "platform/fontconfig/engine_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavlo::fonts;

using Config = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;
using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The caller owns the result. It is not made fontconfig's current configuration, so a test can
// hold it next to a narrowed one and compare the two.
Config system_config() { return {FcInitLoadConfigAndFonts(), FcConfigDestroy}; }

// Starts from an empty configuration, so everything in it comes from the generated text: the
// included main configuration and the narrowing rules after it. Without a main configuration path,
// value() throws and the test fails.
Config narrowed_config(const std::vector<std::string>& families) {
  Config config{FcConfigCreate(), FcConfigDestroy};
  const std::string text = narrowing_config(main_config_path().value(), families);
  EXPECT_TRUE(FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue));
  // Parsing only records the font folders; the fonts are scanned here, and without this step a
  // match would have no faces to choose from.
  EXPECT_TRUE(FcConfigBuildFonts(config.get()));
  return config;
}

// A lookup as the engine makes one for a CSS family: name, weight, width and slant.
Pattern engine_lookup(FcConfig* config, const std::string& family, int weight) {
  Pattern pattern{FcPatternCreate(), FcPatternDestroy};
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  // The rules run before the defaults are filled in, the order fontconfig expects ahead of a
  // match. The width set above matters too: a page family asked for without one keeps the system's
  // own list, as a later test checks.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

// Walks the family values by index until fontconfig reports no further one. A count of 1 means no
// alternatives were appended to the lookup.
int family_count(FcPattern* pattern) {
  int count = 0;
  FcChar8* name = nullptr;
  while (FcPatternGetString(pattern, FC_FAMILY, count, &name) == FcResultMatch) ++count;
  return count;
}

// Fontconfig allocates the formatted text, so it is copied into the string before being freed. A
// null result becomes "(none)" and still compares as text.
std::string formatted(FcPattern* pattern, const char* format) {
  FcChar8* text = FcPatternFormat(pattern, reinterpret_cast<const FcChar8*>(format));
  std::string out = text ? reinterpret_cast<const char*>(text) : "(none)";
  FcStrFree(text);
  return out;
}

// Which face, and everything the system rules decide about drawing it.
std::string chosen_face(FcConfig* config, FcPattern* lookup) {
  FcResult result;
  Pattern match{FcFontMatch(config, lookup, &result), FcPatternDestroy};
  if (!match) return "(no match)";
  // The matched pattern already combines the face with the lookup and the font rules, so hinting,
  // antialiasing and the like can be read from it and compared as one string.
  return formatted(match.get(),
                   "%{file}|%{index}|%{family[0]}|%{weight}|%{hinting}|%{hintstyle}|%{antialias}|"
                   "%{rgba}|%{lcdfilter}|%{embolden}|%{autohint}|%{matrix}|%{pixelsize}");
}

// Initializes fontconfig first, so that the installed families are looked up in a loaded
// configuration.
std::vector<std::string> installed_page_families() {
  FcInit();
  return installed_families(kPageFamilies);
}

TEST(EngineFonts, AnInstalledFamilysLookupKeepsThatFamilyAloneAndPicksTheSameFace) {
  const auto families = installed_page_families();
  // An empty list would let the loops below pass without checking anything.
  ASSERT_FALSE(families.empty()) << "the test machine has the pages' fonts (scripts/setup.sh)";
  const Config before = system_config();
  const Config after = narrowed_config(families);
  for (const std::string& family : families) {
    for (int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_MEDIUM, FC_WEIGHT_DEMIBOLD, FC_WEIGHT_BOLD, FC_WEIGHT_EXTRABOLD,
                       FC_WEIGHT_BLACK}) {
      const Pattern system = engine_lookup(before.get(), family, weight);
      const Pattern narrowed = engine_lookup(after.get(), family, weight);
      // Shows that the system rules do append alternatives to this family; without that, the count
      // of 1 on the next line would prove nothing about the narrowing.
      EXPECT_GT(family_count(system.get()), 1) << family;
      EXPECT_EQ(family_count(narrowed.get()), 1) << family;
      // Each lookup is matched in the configuration that substituted it, so the comparison covers
      // both the rules and the fonts of each side.
      EXPECT_EQ(chosen_face(after.get(), narrowed.get()), chosen_face(before.get(), system.get()))
          << family << " at weight " << weight;
    }
  }
}

// The counterpart of the test above: lookups that narrowing must not touch. Each one is
// substituted under both configurations, and the resulting family lists have to be equal.
TEST(EngineFonts, LookupsWithoutAWidthOrOfOtherFamiliesAreTheSystemsOwn) {
  const auto families = installed_page_families();
  const Config before = system_config();
  const Config after = narrowed_config(families);
  struct Case {
    const char* what;
    const char* pattern;
  };
  // The engine's fallback for characters no listed family has asks by language; lists ask by name alone.
  for (const Case& c : {Case{"fallback by language", ":lang=zh-cn:scalable=true"},
                        Case{"a page family without a width", "Noto Sans CJK SC:weight=80"},
                        Case{"a family the pages do not name", "DejaVu Serif:weight=80:width=100"},
                        Case{"a generic family", "monospace:width=100"}}) {
    Pattern system{FcNameParse(reinterpret_cast<const FcChar8*>(c.pattern)), FcPatternDestroy};
    // Copied before any substitution, because FcConfigSubstitute edits the pattern in place and
    // both sides must start equal.
    Pattern narrowed{FcPatternDuplicate(system.get()), FcPatternDestroy};
    FcConfigSubstitute(before.get(), system.get(), FcMatchPattern);
    FcConfigSubstitute(after.get(), narrowed.get(), FcMatchPattern);
    // The format prints every family value in order, so an alternative that was dropped, added or
    // moved shows up as a difference.
    EXPECT_EQ(formatted(narrowed.get(), "%{family}"), formatted(system.get(), "%{family}")) << c.what;
  }
}

TEST(EngineFonts, OnlyFamiliesWithAFaceAreNarrowed) {
  FcInit();
  // One family with a face and one without; only the first may come back.
  const std::vector<std::string_view> asked = {"DejaVu Sans Mono", "Tavlo Family That Is Not Installed"};
  EXPECT_EQ(installed_families(asked), std::vector<std::string>{"DejaVu Sans Mono"});
}

TEST(EngineFonts, TheFileIncludesTheSystemConfigurationFirstAndEscapesNames) {
  const std::string text = narrowing_config("/etc/a&b/fonts.conf", std::vector<std::string>{"A<B\"C"});
  const auto include = text.find("<include ignore_missing=\"no\">/etc/a&amp;b/fonts.conf</include>");
  ASSERT_NE(include, std::string::npos) << text;
  EXPECT_LT(include, text.find("<match"));  // after every system rule, not before
  EXPECT_NE(text.find("<string>A&lt;B&quot;C</string>"), std::string::npos) << text;
  Config config{FcConfigCreate(), FcConfigDestroy};
  // The made-up path above serves only the text checks: its include has ignore_missing="no", so
  // loading it would fail. This second text uses the real path to show that fontconfig accepts the
  // escaped name.
  const std::string real = narrowing_config(main_config_path().value(), std::vector<std::string>{"A<B\"C & D"});
  EXPECT_TRUE(FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(real.c_str()), FcTrue));
}

// A file that cannot be opened yields an empty string, which the caller has to check for.
std::string source_text(const std::string& relative) {
  std::ifstream in(std::string(TAVLO_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EngineFonts, EveryFamilyOfThePagesFontStacksIsListed) {
  std::set<std::string> named;
  // Captures the value of --font, --display or --mono up to the semicolon, across line breaks. The
  // colon has to follow the name directly or after blanks, so a longer property such as
  // --font-size does not match.
  const std::regex stack(R"re(--(?:font|display|mono)\s*:([^;]*);)re");
  // Takes one list item at a time and drops its quotes and surrounding blanks: "Noto Sans", serif
  // gives Noto Sans and then serif.
  const std::regex family(R"re(\s*"?([^",]+?)"?\s*(?:,|$))re");
  for (const char* file : {"web/control/styles/tokens.css", "web/stage/stage.css"}) {
    const std::string css = source_text(file);
    ASSERT_FALSE(css.empty()) << file;
    for (std::sregex_iterator s(css.begin(), css.end(), stack), end; s != end; ++s) {
      // A named copy, because the inner iterators point into the string they walk.
      const std::string list = (*s)[1];
      for (std::sregex_iterator f(list.begin(), list.end(), family); f != end; ++f) named.insert((*f)[1]);
    }
  }
  // Generic families are the engine's own; it never looks -apple-system up.
  for (const char* skipped : {"sans-serif", "serif", "monospace", "-apple-system"}) named.erase(skipped);
  // Guards against a pattern that no longer fits the stylesheets and finds next to nothing.
  ASSERT_GT(named.size(), 5u);
  const std::set<std::string> listed(kPageFamilies.begin(), kPageFamilies.end());
  // Checks both directions: a family missing from kPageFamilies fails, and so does a listed one
  // that no stack names. Order does not count, since both are sets.
  EXPECT_EQ(named, listed);
}

}  // namespace
