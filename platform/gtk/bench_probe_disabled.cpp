#include "platform/gtk/bench_probe.h"

namespace zorvanto::platform::gtk {

void install_bench_probe(WebKitUserContentManager* /*content*/) {}

}  // namespace zorvanto::platform::gtk
