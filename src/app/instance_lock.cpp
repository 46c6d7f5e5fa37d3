#include "app/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavlo {

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {
  // Close-on-exec: a WebKit process that outlived this one must not keep the lock.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::held;
    return;
  }
  if (errno == EWOULDBLOCK) state_ = State::taken_by_another;
  else error_ = std::strerror(errno);
  ::close(fd_);
  fd_ = -1;
}

InstanceLock::~InstanceLock() {
  // Closing releases the lock; the file stays so no other copy races on creating it.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tavlo
