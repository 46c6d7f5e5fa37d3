# The browser WebKitWebDriver starts for the page tests in WebKitGTK: the shell's view settings
# with automation allowed. Test-only: never installed, never packaged.
add_executable(tavlo_test_browser
  ${CMAKE_SOURCE_DIR}/tests/webkit/test_browser.cpp
  ${CMAKE_SOURCE_DIR}/tests/webkit/automation_session.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/gtk/web_engine.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/gtk/scheme_handler.cpp)
target_link_libraries(tavlo_test_browser PRIVATE tavlo_app tavlo_environment PkgConfig::GTK3 PkgConfig::WEBKIT)
target_compile_options(tavlo_test_browser PRIVATE -Wall -Wextra)
