# tavlo_automation: the shell's own objects with WebDriver allowed in, for the shell tests and the
# benchmarks that drive the real windows. Test-only: never installed, never packaged.
add_executable(tavlo_automation
  ${CMAKE_SOURCE_DIR}/tests/automation/automation_on.cpp
  ${CMAKE_SOURCE_DIR}/tests/webkit/automation_session.cpp)
target_link_libraries(tavlo_automation PRIVATE tavlo_shell)
