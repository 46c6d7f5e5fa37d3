// What the shell sets for itself against what a program it opens gets: the teacher's own value,
// or none where the teacher had none, whichever way the shell set the variable.
#include "platform/environment/shell_environment.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace tavlo::environment;

// A launched program's value of `name`, nullopt when it has none.
std::optional<std::string> launched_value(const char* name) {
  g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
  give_teachers_back(context);
  g_auto(GStrv) environment = g_app_launch_context_get_environment(context);
  const gchar* value = g_environ_getenv(environment, name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> shell_value(const char* name) {
  const gchar* value = g_getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

struct Case {
  const char* name;  // a variable of its own per case: the module remembers every one
  std::optional<std::string> teachers;
  bool unless_present;  // set_for_shell_unless_present instead of set_for_shell
  std::optional<std::string> shell_after;
  bool set;  // what set_for_shell_unless_present answered
};

class ShellEnvironment : public testing::TestWithParam<Case> {};

TEST_P(ShellEnvironment, ShellGetsItsValueAndLaunchedProgramsTheTeachers) {
  const Case& c = GetParam();
  if (c.teachers) g_setenv(c.name, c.teachers->c_str(), TRUE);
  else g_unsetenv(c.name);

  if (c.unless_present) EXPECT_EQ(set_for_shell_unless_present(c.name, "shell"), c.set);
  else set_for_shell(c.name, "shell");
  // Set twice by the shell, the teacher's value is still the one handed on.
  if (!c.unless_present) set_for_shell(c.name, "shell again");

  EXPECT_EQ(shell_value(c.name), c.unless_present ? c.shell_after : std::optional<std::string>("shell again"));
  EXPECT_EQ(launched_value(c.name), c.teachers);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellEnvironment,
                         testing::Values(Case{"TAVLO_TEST_UNSET", std::nullopt, false, "shell", true},
                                         Case{"TAVLO_TEST_TEACHERS", "teacher's", false, "shell", true},
                                         Case{"TAVLO_TEST_KEPT", "teacher's", true, "teacher's", false},
                                         Case{"TAVLO_TEST_ABSENT", std::nullopt, true, "shell", true}));

}  // namespace
