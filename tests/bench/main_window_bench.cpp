// The configuration window from its creation to its first paint, on prefixes with 10, 200 and
// 1,000 installed keyboards (half for all users, each seen by the user before), beside its
// floor: the registry reads and writes of the keyboard list's load and rewrite issued
// directly (one read and one write transaction) with the keyboard files read, then a bare
// dialog with one checkable list row per keyboard to its first paint. The two parts of the
// floor are also measured alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <cstdlib>
#include <memory>

#include "core/reg_keyboards.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/qt/application.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"

namespace zt {

namespace {

PlatformConfig WithDisplay() {
  PlatformConfig config;
  config.hasDisplay = true;
  return config;
}

// A prefix with `count` keyboards, made once per size.
struct Prefix : bench::RegistryMachine {
  std::vector<std::string> names;
  explicit Prefix(int count) : RegistryMachine(WithDisplay()) {
    TRegistry product;
    product.SetRootKey(HKEY_LOCAL_MACHINE);
    product.OpenKey(regnames::SRegKey_Zentyp60, true);
    for (int i = 0; i < count; ++i) {
      const bool allUsers = i % 2 == 0;
      const std::string name = (allUsers ? "Common" : "Mine") + IntToStr(10000 + i);
      bench::PlantSeenKeyboard(name, "C:\\Keyboards\\" + name + ".ztx", allUsers);
      names.push_back(name + " keyboard");
    }
  }
};

// One machine at a time: each replaces the platform. Released before the application object
// goes.
std::unique_ptr<Prefix> prefix;
int made = -1;
Prefix& PrefixOf(int count) {
  if (made != count) {
    prefix.reset();
    prefix = std::make_unique<Prefix>(count);
    made = count;
  }
  return *prefix;
}

// Shows the window and runs the event loop until it has painted once.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
  void ShowAndWait(QWidget& window) {
    painted = false;
    window.installEventFilter(this);
    window.show();
    while (!painted)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    window.removeEventFilter(this);
  }
  bool painted = false;
};

void BareWindow(const std::vector<std::string>& names) {
  QDialog dialog;
  auto* list = new QListWidget(&dialog);
  list->setGeometry(8, 8, 157, 233);
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  dialog.resize(429, 369);
  FirstPaint().ShowAndWait(dialog);
}

}  // namespace

void BM_MainWindow(benchmark::State& state) {
  Prefix& prefix = PrefixOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ResetAdministratorCacheForTests();
    TfrmMain_Zentyp form(nullptr);
    FirstPaint().ShowAndWait(form);
    if (form.lbKeyboards == nullptr) state.SkipWithError("no list");
  }
  benchmark::DoNotOptimize(prefix.names.size());
}

void BM_Baseline(benchmark::State& state) {
  Prefix& prefix = PrefixOf(static_cast<int>(state.range(0)));
  bench::DirectRegistry direct(prefix.file);
  for (auto _ : state) {
    if (bench::DirectKeyboardListWork(direct) == 0) state.SkipWithError("files not read");
    BareWindow(prefix.names);
  }
}

// The keyboard model alone (what the window's first step does), for the share of the window
// that is the model's.
void BM_Model(benchmark::State& state) {
  PrefixOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TRegKeyboardList list;
    list.Load();
    list.RemoveStaleAndSave();
    benchmark::DoNotOptimize(list.Count());
  }
}

void BM_DirectModelFloor(benchmark::State& state) {
  Prefix& prefix = PrefixOf(static_cast<int>(state.range(0)));
  bench::DirectRegistry direct(prefix.file);
  for (auto _ : state)
    if (bench::DirectKeyboardListWork(direct) == 0) state.SkipWithError("files not read");
}

void BM_BareWindow(benchmark::State& state) {
  Prefix& prefix = PrefixOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
    BareWindow(prefix.names);
}

}  // namespace zt

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  zt::TApplication app(argc, argv);
  // By size, the measures together, so that each prefix is made once.
  for (int n : {10, 200, 1000}) {
    for (auto [name, fn] :
         {std::pair{"MainWindow", &zt::BM_MainWindow}, std::pair{"Baseline", &zt::BM_Baseline},
          std::pair{"Model", &zt::BM_Model},
          std::pair{"DirectModelFloor", &zt::BM_DirectModelFloor},
          std::pair{"BareWindow", &zt::BM_BareWindow}})
      benchmark::RegisterBenchmark(name, fn)->Arg(n)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zt::prefix.reset();
  return 0;
}
