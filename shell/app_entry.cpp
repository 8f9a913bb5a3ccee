// The entry on the platform's own desktop with the embedded front end; kept
// apart from run_app so tests link the start-up without either.
#include "config/embedded_assets.h"
#include "platform/default_desktop.h"
#include "shell/app_main.h"

namespace zorvanto::shell {

int app_main() {
  return run_app(platform::make_default_desktop(),
                 [] { return config::build_app_context(config::embedded_assets()); });
}

}  // namespace zorvanto::shell
