#include "app/instance_lock.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavlo-lock-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// flock locks belong to the open file, so a second open in this process stands in for a second copy.
TEST_F(InstanceLockTest, SecondCopyFindsTheLockTakenUntilTheFirstEnds) {
  const std::string path = (dir_ / "tavlo.lock").string();
  {
    InstanceLock first(path);
    ASSERT_EQ(first.state(), InstanceLock::State::held);
    InstanceLock second(path);
    EXPECT_EQ(second.state(), InstanceLock::State::taken_by_another);
  }
  InstanceLock after(path);
  EXPECT_EQ(after.state(), InstanceLock::State::held);
}

TEST_F(InstanceLockTest, IsNotInheritedByAChildProgram) {
  const std::string path = (dir_ / "tavlo.lock").string();
  pid_t child = -1;
  {
    InstanceLock first(path);
    ASSERT_EQ(first.state(), InstanceLock::State::held);
    int exec_seen[2];
    ASSERT_EQ(::pipe2(exec_seen, O_CLOEXEC), 0);
    child = ::fork();
    if (child == 0) {
      ::execlp("sleep", "sleep", "5", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The pipe's write end closes at the child's exec: end of file means the exec happened.
    ::close(exec_seen[1]);
    char byte;
    while (::read(exec_seen[0], &byte, 1) > 0) {
    }
    ::close(exec_seen[0]);
  }
  // The child still runs; a lock it had inherited would keep the next copy out.
  InstanceLock next(path);
  EXPECT_EQ(next.state(), InstanceLock::State::held);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST_F(InstanceLockTest, AFolderThatCannotHoldItIsUnavailableWithTheReason) {
  InstanceLock lock((dir_ / "missing" / "tavlo.lock").string());
  EXPECT_EQ(lock.state(), InstanceLock::State::unavailable);
  EXPECT_FALSE(lock.error().empty());
}

}  // namespace
}  // namespace tavlo
