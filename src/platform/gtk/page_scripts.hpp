// The user scripts the shell injects into its pages. Their sources are the .js files in
// page_scripts/ (unit-tested in Node by tests/shell-scripts/), compiled in at build time.
#pragma once

namespace tavlo::gtk {

inline constexpr const char* kBridgeWorld = "tavlo-bridge";  // the isolated script world
inline constexpr const char* kBridgeHandler = "tavloShell";  // WebKit's message handler, in that world

extern const char* const kMainWorldScript;      // page_scripts/main_world.js
extern const char* const kIsolatedWorldScript;  // page_scripts/isolated_world.js
extern const char* const kSpeechScript;         // page_scripts/speech.js

}  // namespace tavlo::gtk
