#pragma once

#include <nlohmann/json.hpp>

namespace zorvanto {

using Json = nlohmann::json;

}  // namespace zorvanto
