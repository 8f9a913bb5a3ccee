// Drawing one pill, and a repaint whose key is unchanged (what 59 of 60 clock
// refreshes of a running timer do).
//   cmake --build <build> --target menubar_bench && <build>/menubar/menubar_bench
#include <benchmark/benchmark.h>

#include "config/app_context.h"
#include "menubar/main_tray.h"
#include "menubar/pill_renderer.h"
#include "menubar/tray_timer.h"
#include "platform/fake/fake_desktop.h"
#include "shell/state.h"

namespace zorvanto::menubar {
namespace {

void BM_RenderPill(benchmark::State& state) {
  for (auto _ : state) {
    auto pill = render_pill(TrayState::Running, "1:23");
    benchmark::DoNotOptimize(pill);
  }
}
BENCHMARK(BM_RenderPill)->Unit(benchmark::kMicrosecond);

void BM_SkippedRepaint(benchmark::State& state) {
  auto owned = std::make_unique<platform::fake::FakeDesktop>();
  auto* desktop = owned.get();
  platform::AppBuilder builder(std::move(owned));
  shell::manage_records(builder);
  auto app = builder
                 .build(std::make_shared<config::AppContext>(
                     config::build_app_context(config::AssetTable{})))
                 .app;
  platform::StatusItemSettings settings;
  settings.id = kStatusItemId;
  desktop->status_items().create(std::move(settings));
  auto item = main_tray(*app);
  paint_tray(*app, *item, TrayState::Running, 83 * 60, false);
  for (auto _ : state) paint_tray(*app, *item, TrayState::Running, 83 * 60 + 7, false);
}
BENCHMARK(BM_SkippedRepaint)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zorvanto::menubar

BENCHMARK_MAIN();
