#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zorvanto::platform {

// A value, or the platform's error text.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::string error;

  static Outcome ok(T v) { return {std::move(v), {}}; }
  static Outcome fail(std::string e) { return {std::nullopt, std::move(e)}; }
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace zorvanto::platform
