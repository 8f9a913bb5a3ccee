#include "shell/command_args.h"

#include <limits>

#include "shell/prefs_decoding.h"

namespace zorvanto::shell {
namespace {

template <class T>
Read<T> read_unsigned(const Json& value, const char* expected) {
  // Parsed texts hold non-negative integers as unsigned, but "-0" and values built in
  // code arrive signed: only a sign below zero refuses them.
  bool whole =
      value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
  if (whole) {
    auto n = value.get<uint64_t>();
    if (n > std::numeric_limits<T>::max()) {
      return Refused{"invalid value: " + describe_json(value) + ", expected " + expected};
    }
    return static_cast<T>(n);
  }
  if (value.is_number_integer()) {
    return Refused{"invalid value: " + describe_json(value) + ", expected " + expected};
  }
  return Refused{"invalid type: " + describe_json(value) + ", expected " + expected};
}

}  // namespace

std::string describe_json(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "unexpected value";
  }
}

Read<std::string> read_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return Refused{"invalid type: " + describe_json(value) + ", expected a string"};
}

Read<bool> read_boolean(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  return Refused{"invalid type: " + describe_json(value) + ", expected a boolean"};
}

Read<uint64_t> read_u64(const Json& value) { return read_unsigned<uint64_t>(value, "u64"); }

Read<uint32_t> read_u32(const Json& value) { return read_unsigned<uint32_t>(value, "u32"); }

InvalidArgs::InvalidArgs(std::string_view key, std::string_view command, std::string_view reason) {
  message_.append("invalid args `").append(key).append("` for command `").append(command);
  message_.append("`: ").append(reason);
}

const Json* ArgReader::find(const char* key) const {
  if (!body_.is_object()) return nullptr;
  auto it = body_.find(key);
  return it == body_.end() ? nullptr : &*it;
}

const Json& ArgReader::required(const char* key) const {
  const Json* value = find(key);
  if (value == nullptr) {
    std::string reason = "command ";
    reason.append(command_).append(" missing required key ").append(key);
    throw InvalidArgs(key, command_, reason);
  }
  return *value;
}

template <class T>
T ArgReader::take(const char* key, Read<T> read) const {
  if (auto* refused = std::get_if<Refused>(&read))
    throw InvalidArgs(key, command_, refused->reason);
  return std::get<T>(std::move(read));
}

std::string ArgReader::text(const char* key) const { return take(key, read_text(required(key))); }

std::optional<std::string> ArgReader::optional_text(const char* key) const {
  const Json* value = find(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  return take(key, read_text(*value));
}

bool ArgReader::boolean(const char* key) const { return take(key, read_boolean(required(key))); }

std::optional<bool> ArgReader::optional_boolean(const char* key) const {
  const Json* value = find(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  return take(key, read_boolean(*value));
}

uint64_t ArgReader::whole(const char* key) const { return take(key, read_u64(required(key))); }

std::optional<uint64_t> ArgReader::optional_whole(const char* key) const {
  const Json* value = find(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  return take(key, read_u64(*value));
}

Prefs ArgReader::prefs(const char* key) const { return take(key, decode_prefs(required(key))); }

}  // namespace zorvanto::shell
