#pragma once

#include "platform/json.h"
#include "shell/command_args.h"
#include "shell/prefs.h"

namespace zorvanto::shell {

// The page's preferences record: an object keyed by the field names (other keys
// ignored, shortcuts null or absent for none), or an array of the eight fields in
// declaration order. Numbers are kept as sent, unclamped.
Read<Prefs> decode_prefs(const Json& value);

}  // namespace zorvanto::shell
