// The engine's font lookups. For every (family, weight, size) a page uses, WebKit's Skia asks
// fontconfig for the family by name and then tests, one entry at a time, which of the hundred-odd
// alternatives the system rules appended to the lookup are weak: work quadratic in their number,
// most of the first layout. Fontconfig always answers a lookup of an installed family with a face
// of that family, whatever follows it, so for installed families the alternatives can go without
// changing a glyph; for a missing one the system's aliases are kept, as they choose its stand-in.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo::fonts {

// Every family the pages' font stacks name, in web/control/styles/tokens.css and web/stage/stage.css.
inline constexpr std::array<std::string_view, 16> kPageFamilies = {
    "Noto Sans CJK SC",   "Noto Sans SC",    "Source Han Sans CN", "WenQuanYi Micro Hei",
    "BlinkMacSystemFont", "SF Pro Display",  "SF Pro Text",        "PingFang SC",
    "Microsoft YaHei UI", "Microsoft YaHei", "DejaVu Sans Mono",   "Noto Sans Mono CJK SC",
    "ui-monospace",       "SF Mono",         "SFMono-Regular",     "Consolas"};

/**
 * A fontconfig file holding `main_config` (the system's whole configuration, included as it is),
 * then, after all its rules, one per family: a lookup by name of that family (the engine's lookups
 * carry a width, fallback and list queries none) keeps that family alone.
 */
std::string narrowing_config(std::string_view main_config, std::span<const std::string> families);

/** Those of `families` of which fontconfig's current configuration has a face. */
std::vector<std::string> installed_families(std::span<const std::string_view> families);

/** The configuration file fontconfig loads by default (FONTCONFIG_FILE, else its fonts.conf). */
std::optional<std::string> main_config_path();

/**
 * Initialises fontconfig in this process with the system configuration and writes the narrowing
 * file for the installed page families to `path`. False when there is nothing to narrow or the
 * file cannot be written; the engine then keeps the system configuration.
 */
bool write_narrowing_config(const std::string& path);

}  // namespace tavlo::fonts
