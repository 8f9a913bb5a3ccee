#include "shell/state.h"

namespace zorvanto::shell {

void manage_records(platform::AppBuilder& builder) {
  builder.manage<SignedIn>()
      .manage<PrefsState>()
      .manage<PendingAuthUrl>()
      .manage<DashboardRequest>()
      .manage<TrayRunning>()
      .manage<TrayTimer>()
      .manage<TrayLang>()
      .manage<TrayMenuHandles>()
      .manage<TrayResume>()
      .manage<TrayPainted>();
}

}  // namespace zorvanto::shell
