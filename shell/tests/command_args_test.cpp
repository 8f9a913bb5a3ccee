#include "shell/command_args.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/prefs_decoding.h"

namespace zorvanto::shell {
namespace {

template <class T>
std::string reason_of(const Read<T>& read) {
  auto* refused = std::get_if<Refused>(&read);
  return refused ? refused->reason : "accepted";
}

struct NumberCase {
  const char* json;
  const char* u64_answer;  // the value as text, or the reason
  const char* u32_answer;
};

TEST(CommandArgs, WholeNumbersOnlyWithinTheirWidth) {
  const NumberCase cases[] = {
      {"0", "0", "0"},
      {"4294967295", "4294967295", "4294967295"},
      {"4294967296", "4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"18446744073709551615", "18446744073709551615",
       "invalid value: integer `18446744073709551615`, expected u32"},
      {"1.5", "invalid type: floating point `1.5`, expected u64",
       "invalid type: floating point `1.5`, expected u32"},
      {"5.0", "invalid type: floating point `5.0`, expected u64",
       "invalid type: floating point `5.0`, expected u32"},
      {"1e3", "invalid type: floating point `1000.0`, expected u64",
       "invalid type: floating point `1000.0`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u64",
       "invalid value: integer `-1`, expected u32"},
      {"-0", "0", "0"},
      {"18446744073709551616",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64",
       "invalid type: floating point `1.8446744073709552e+19`, expected u32"},
      {"\"5\"", "invalid type: string \"5\", expected u64",
       "invalid type: string \"5\", expected u32"},
      {"true", "invalid type: boolean `true`, expected u64",
       "invalid type: boolean `true`, expected u32"},
      {"null", "invalid type: null, expected u64", "invalid type: null, expected u32"},
      {"[1]", "invalid type: sequence, expected u64", "invalid type: sequence, expected u32"},
      {"{}", "invalid type: map, expected u64", "invalid type: map, expected u32"},
  };
  for (const auto& c : cases) {
    Json value = Json::parse(c.json);
    auto u64 = read_u64(value);
    auto u32 = read_u32(value);
    std::string got64 = std::holds_alternative<uint64_t>(u64)
                            ? std::to_string(std::get<uint64_t>(u64))
                            : std::get<Refused>(u64).reason;
    std::string got32 = std::holds_alternative<uint32_t>(u32)
                            ? std::to_string(std::get<uint32_t>(u32))
                            : std::get<Refused>(u32).reason;
    EXPECT_EQ(got64, c.u64_answer) << c.json;
    EXPECT_EQ(got32, c.u32_answer) << c.json;
  }
}

TEST(CommandArgs, TextAndBooleanTakeOnlyTheirJsonType) {
  EXPECT_EQ(std::get<std::string>(read_text(Json("é\"x"))), "é\"x");
  EXPECT_EQ(reason_of(read_text(Json(1))), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(reason_of(read_text(Json(nullptr))), "invalid type: null, expected a string");
  EXPECT_EQ(std::get<bool>(read_boolean(Json(false))), false);
  EXPECT_EQ(reason_of(read_boolean(Json("true"))),
            "invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(reason_of(read_boolean(Json(0))), "invalid type: integer `0`, expected a boolean");
}

TEST(CommandArgs, ReaderRefusesAbsentRequiredKeysAndNullsButNotOptionalOnes) {
  Json body = {{"label", nullptr}, {"startedAtMs", nullptr}, {"Lang", "es"}};
  ArgReader args("set_tray_timer", body);
  EXPECT_EQ(args.optional_whole("startedAtMs"), std::nullopt);
  EXPECT_EQ(args.optional_whole("baseSecs"), std::nullopt);
  EXPECT_EQ(args.optional_text("resumeLabel"), std::nullopt);
  EXPECT_EQ(args.optional_boolean("signedIn"), std::nullopt);
  try {
    args.text("label");
    FAIL();
  } catch (const InvalidArgs& e) {
    EXPECT_EQ(e.message(),
              "invalid args `label` for command `set_tray_timer`: invalid type: null, expected a "
              "string");
  }
  // Keys are case-sensitive.
  try {
    ArgReader("set_language", body).text("lang");
    FAIL();
  } catch (const InvalidArgs& e) {
    EXPECT_EQ(e.message(),
              "invalid args `lang` for command `set_language`: command set_language missing "
              "required key lang");
  }
  // A body that is not an object has no keys.
  EXPECT_THROW(ArgReader("set_autostart", Json::array({true})).boolean("enabled"), InvalidArgs);
  EXPECT_EQ(ArgReader("x", Json("text")).optional_whole("id"), std::nullopt);
}

Json good_prefs() {
  return {{"shortcutOpen", "Control+Alt+Super+KeyT"},
          {"shortcutToggle", nullptr},
          {"remindEnabled", true},
          {"remindAfterMin", 20},
          {"remindStartMin", 540},
          {"remindEndMin", 1080},
          {"remindWeekdaysOnly", false},
          {"idleMin", 10}};
}

TEST(PrefsDecoding, ObjectSetsTheFieldsUnclampedAndIgnoresOtherKeys) {
  Json value = good_prefs();
  value["remindAfterMin"] = 0;
  value["remindEndMin"] = 4294967295u;
  value["extra"] = {1, 2};
  value.erase("shortcutToggle");
  auto prefs = std::get<Prefs>(decode_prefs(value));
  EXPECT_EQ(prefs.shortcut_open, "Control+Alt+Super+KeyT");
  EXPECT_EQ(prefs.shortcut_toggle, std::nullopt);
  EXPECT_TRUE(prefs.remind_enabled);
  EXPECT_EQ(prefs.remind_after_min, 0u);
  EXPECT_EQ(prefs.remind_start_min, 540u);
  EXPECT_EQ(prefs.remind_end_min, 4294967295u);
  EXPECT_FALSE(prefs.remind_weekdays_only);
  EXPECT_EQ(prefs.idle_min, 10u);
}

TEST(PrefsDecoding, ArrayOfEightInDeclarationOrder) {
  Json value = Json::array({nullptr, "Alt+F5", false, 5, 0, 60, true, 2});
  auto prefs = std::get<Prefs>(decode_prefs(value));
  EXPECT_EQ(prefs.shortcut_open, std::nullopt);
  EXPECT_EQ(prefs.shortcut_toggle, "Alt+F5");
  EXPECT_EQ(prefs.remind_after_min, 5u);
  EXPECT_EQ(prefs.remind_end_min, 60u);
  EXPECT_EQ(prefs.idle_min, 2u);
}

TEST(PrefsDecoding, RefusalReasons) {
  auto with = [](const char* key, Json v) {
    Json p = good_prefs();
    p[key] = std::move(v);
    return p;
  };
  auto without = [](std::initializer_list<const char*> keys) {
    Json p = good_prefs();
    for (auto* k : keys) p.erase(k);
    return p;
  };
  struct Case {
    Json value;
    const char* reason;
  } cases[] = {
      {with("remindStartMin", 4294967296u), "invalid value: integer `4294967296`, expected u32"},
      {with("idleMin", 2.5), "invalid type: floating point `2.5`, expected u64"},
      {with("idleMin", -1), "invalid value: integer `-1`, expected u64"},
      {with("remindEnabled", nullptr), "invalid type: null, expected a boolean"},
      {with("shortcutOpen", 5), "invalid type: integer `5`, expected a string"},
      {without({"remindEnabled", "idleMin"}), "missing field `remindEnabled`"},
      {without({"idleMin"}), "missing field `idleMin`"},
      {Json::array({nullptr, nullptr, true, 20, 540, 1080, true}),
       "invalid length 7, expected struct Prefs with 8 elements"},
      {Json::array(), "invalid length 0, expected struct Prefs with 8 elements"},
      {Json::array({nullptr, nullptr, true, 20, 540, 1080, true, 10, 1}),
       "invalid length 9, expected fewer elements in array"},
      {Json::array({nullptr, nullptr, "yes", 20, 540, 1080, true, 10}),
       "invalid type: string \"yes\", expected a boolean"},
      {Json(nullptr), "invalid type: null, expected struct Prefs"},
      {Json(true), "invalid type: boolean `true`, expected struct Prefs"},
      {Json(3), "invalid type: integer `3`, expected struct Prefs"},
      {Json("prefs"), "invalid type: string \"prefs\", expected struct Prefs"},
  };
  for (const auto& c : cases) EXPECT_EQ(reason_of(decode_prefs(c.value)), c.reason) << c.value;
}

}  // namespace
}  // namespace zorvanto::shell
