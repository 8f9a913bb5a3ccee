#pragma once

#include "config/asset_table.h"

namespace zorvanto::config {

// Defined by the library that zorvanto_embed_assets() generates from the web build.
const AssetTable& embedded_assets();

}  // namespace zorvanto::config
