// A command's outcome: a value, or the error text the interface receives.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace lirrow {

struct Error {
  std::string message;
};

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& value() { return std::get<T>(state_); }
  const std::string& error() const { return std::get<Error>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

// The system's message for an errno value, in the form "No such file or directory (os error 2)".
std::string os_error_text(int err);

inline Error os_error(int err) { return Error{os_error_text(err)}; }

}  // namespace lirrow
