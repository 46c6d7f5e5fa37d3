// The lock that keeps a second copy of Tavlo from writing the same data while the first runs,
// where no session bus can tell the copies apart. Held for the life of the object.
#pragma once

#include <string>

namespace tavlo {

class InstanceLock {
 public:
  enum class State { held, taken_by_another, unavailable };

  /** Tries once, without waiting, to take the lock file at `path` (created when missing). */
  explicit InstanceLock(std::string path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  State state() const { return state_; }
  const std::string& path() const { return path_; }
  /** Why the lock is unavailable (empty otherwise). */
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  State state_ = State::unavailable;
  std::string error_;
};

}  // namespace tavlo
