#include "shell/prefs_decoding.h"

#include <array>
#include <functional>
#include <string>

namespace zorvanto::shell {
namespace {

constexpr const char* kExpected = "struct Prefs";
constexpr std::size_t kFieldCount = 8;

// Stores a decoded value into its field; answers the reason when it is refused.
using FieldSetter = std::function<std::optional<std::string>(Prefs&, const Json&)>;

template <class T, class Member>
FieldSetter setter(Read<T> (*read)(const Json&), Member member) {
  return [read, member](Prefs& prefs, const Json& value) -> std::optional<std::string> {
    auto result = read(value);
    if (auto* refused = std::get_if<Refused>(&result)) return refused->reason;
    prefs.*member = std::get<T>(result);
    return std::nullopt;
  };
}

FieldSetter shortcut_setter(std::optional<std::string> Prefs::*member) {
  return [member](Prefs& prefs, const Json& value) -> std::optional<std::string> {
    if (value.is_null()) {
      prefs.*member = std::nullopt;
      return std::nullopt;
    }
    auto result = read_text(value);
    if (auto* refused = std::get_if<Refused>(&result)) return refused->reason;
    prefs.*member = std::get<std::string>(result);
    return std::nullopt;
  };
}

struct Field {
  const char* key;
  bool required;
  FieldSetter set;
};

const std::array<Field, kFieldCount>& fields() {
  static const std::array<Field, kFieldCount> table = {{
      {"shortcutOpen", false, shortcut_setter(&Prefs::shortcut_open)},
      {"shortcutToggle", false, shortcut_setter(&Prefs::shortcut_toggle)},
      {"remindEnabled", true, setter(read_boolean, &Prefs::remind_enabled)},
      {"remindAfterMin", true, setter(read_u64, &Prefs::remind_after_min)},
      {"remindStartMin", true, setter(read_u32, &Prefs::remind_start_min)},
      {"remindEndMin", true, setter(read_u32, &Prefs::remind_end_min)},
      {"remindWeekdaysOnly", true, setter(read_boolean, &Prefs::remind_weekdays_only)},
      {"idleMin", true, setter(read_u64, &Prefs::idle_min)},
  }};
  return table;
}

Read<Prefs> from_object(const Json& object) {
  Prefs prefs;
  const char* first_missing = nullptr;
  for (const auto& field : fields()) {
    auto it = object.find(field.key);
    if (it == object.end()) {
      if (field.required && first_missing == nullptr) first_missing = field.key;
      continue;
    }
    if (auto reason = field.set(prefs, *it)) return Refused{*reason};
  }
  if (first_missing != nullptr)
    return Refused{std::string("missing field `") + first_missing + "`"};
  return prefs;
}

Read<Prefs> from_array(const Json& array) {
  Prefs prefs;
  std::size_t count = array.size();
  for (std::size_t i = 0; i < kFieldCount && i < count; ++i) {
    if (auto reason = fields()[i].set(prefs, array[i])) return Refused{*reason};
  }
  if (count < kFieldCount) {
    return Refused{"invalid length " + std::to_string(count) + ", expected " + kExpected +
                   " with " + std::to_string(kFieldCount) + " elements"};
  }
  if (count > kFieldCount) {
    return Refused{"invalid length " + std::to_string(count) +
                   ", expected fewer elements in array"};
  }
  return prefs;
}

}  // namespace

Read<Prefs> decode_prefs(const Json& value) {
  if (value.is_object()) return from_object(value);
  if (value.is_array()) return from_array(value);
  return Refused{"invalid type: " + describe_json(value) + ", expected " + kExpected};
}

}  // namespace zorvanto::shell
