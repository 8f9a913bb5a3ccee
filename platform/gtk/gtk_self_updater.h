#pragma once

#include "platform/updater.h"

namespace zorvanto::platform::gtk {

// Releases over HTTPS (libcurl, system trust store), minisign signatures
// (libsodium) and gzip-compressed tar bundles (libarchive).
class GtkSelfUpdater final : public SelfUpdater {
 public:
  UpdaterResult<std::unique_ptr<Updater>> build(const UpdaterSettings& settings) override;
  // Replaces the process image with the bundle's executable.
  void restart() override;
};

}  // namespace zorvanto::platform::gtk
