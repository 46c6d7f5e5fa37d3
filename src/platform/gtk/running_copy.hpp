// One running copy per user: a second start hands over to the first and ends, so two copies
// never write the same stored record.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "app/instance_lock.hpp"

namespace tavlo::gtk {

class RunningCopy {
 public:
  enum class Role {
    first,        // this copy runs the program
    handed_over,  // the running copy was asked to come forward; this one ends
    refused,      // another copy holds the lock and no bus could reach it; this one ends
  };

  /** Claims the application id on the session bus and the lock file; GTK must be initialised. */
  RunningCopy();
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  Role role() const { return role_; }
  /** For a refused copy: where the lock is, for the message. */
  const std::string& lock_path() const { return lock_ ? lock_->path() : lock_path_; }

  /** In the first copy: what to do when another start asks for the window. */
  void on_second_start(std::function<void()> present) { present_ = std::move(present); }

  /** Tells the teacher, in a dialog, that Tavlo is already running. */
  static void show_refusal();

 private:
  static void on_activate(GApplication*, gpointer self);

  GApplication* app_ = nullptr;
  std::unique_ptr<InstanceLock> lock_;
  std::string lock_path_;
  Role role_ = Role::first;
  std::function<void()> present_;
};

}  // namespace tavlo::gtk
