// The one result type of the shell: a value or the text of why there is none, in platform and
// app alike (the window operations, the commands, start-up). Result<> is the form without a
// value. [[nodiscard]]: a failure is looked at or handed on, never dropped by accident; where a
// step may fail without stopping anything, the caller says so in one named place.
//
//   Result<int> parsed = parse(text);        return Error{"not a number"};
//   if (!parsed) return Error{parsed.error()};   use(*parsed);
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tavlo {

/** Why an operation has no result, in words a teacher or a log reader can use. */
struct Error {
  std::string text;
};

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error.text)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  const T& operator*() const& { return *value_; }
  const T* operator->() const { return &*value_; }

  /** Empty when ok(). */
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : ok_(false), error_(std::move(error.text)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace tavlo
