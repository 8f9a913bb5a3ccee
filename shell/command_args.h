#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/json.h"
#include "shell/prefs.h"

namespace zorvanto::shell {

// Why a value from the page is refused.
struct Refused {
  std::string reason;
};

// A value read from the page, or why it is refused.
template <class T>
using Read = std::variant<T, Refused>;

// The found value as the refusal texts name it: "integer `5`", "floating point `1.5`",
// "string \"x\"", "boolean `true`", "null", "map", "sequence".
std::string describe_json(const Json& value);

// The argument kinds, one JSON value each. Whole numbers only: a fraction part, an
// exponent or a minus sign refuses the value.
Read<std::string> read_text(const Json& value);
Read<bool> read_boolean(const Json& value);
Read<uint64_t> read_u64(const Json& value);
Read<uint32_t> read_u32(const Json& value);

// A refused call: "invalid args `{key}` for command `{command}`: {reason}".
class InvalidArgs : public std::exception {
 public:
  InvalidArgs(std::string_view key, std::string_view command, std::string_view reason);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Reads one command's arguments by exact key, in the order the command asks for
// them; the first fault throws InvalidArgs. A body that is not an object has no keys.
class ArgReader {
 public:
  ArgReader(std::string_view command, const Json& body) : command_(command), body_(body) {}

  std::string text(const char* key) const;
  std::optional<std::string> optional_text(const char* key) const;
  bool boolean(const char* key) const;
  std::optional<bool> optional_boolean(const char* key) const;
  uint64_t whole(const char* key) const;
  std::optional<uint64_t> optional_whole(const char* key) const;
  Prefs prefs(const char* key) const;

 private:
  // The value at `key`; nullptr when the key is absent.
  const Json* find(const char* key) const;
  const Json& required(const char* key) const;
  template <class T>
  T take(const char* key, Read<T> read) const;

  std::string_view command_;
  const Json& body_;
};

}  // namespace zorvanto::shell
