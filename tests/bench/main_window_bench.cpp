// The configuration window from its creation to its first paint, on prefixes with 10, 200 and
// 1,000 installed keyboards (half for all users, each seen by the user before), beside its
// floor: the keyboard list's load and rewrite done straight through sqlite3 in one
// transaction with the keyboard files read (tests/bench/direct_registry.h), checked once to
// leave the window's end state, then a bare dialog with the window's controls (its four pages
// with their lists, boxes and buttons, one checkable row per keyboard) to its first paint.
// The two parts of the floor are also measured alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdlib>
#include <memory>

#include "core/reg_keyboards.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/keyboard_layouts.h"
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
    // The user's session began before any program ran: its layouts are loaded.
    GetKeyboardLayoutList();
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

// The window's registry work: the keyboard list's, and the options' check that the language
// pack key can be written (which makes it).
size_t DirectWindowWork(bench::DirectRegistry& direct) {
  return bench::DirectKeyboardListWork(direct, [](bench::DirectRegistry& d) {
    d.CreatePath(bench::kMachineHive,
                 {"Software", "Microsoft", "Windows NT", "CurrentVersion", "LanguagePack"});
  });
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

QLabel* Label(QWidget* parent, const char* text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(left, top);
  return label;
}

QPushButton* Button(QWidget* parent, const char* text, int left, int top, int width) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(left, top, width, 25);
  return button;
}

// A group box of labelled read-only fields.
void Details(QWidget* parent, const char* caption, std::initializer_list<const char*> fields) {
  auto* box = new QGroupBox(caption, parent);
  box->setGeometry(172, 24, 225, 200);
  int top = 20;
  for (const char* field : fields) {
    Label(box, field, 8, top);
    auto* edit = new QLineEdit(box);
    edit->setReadOnly(true);
    edit->setGeometry(96, top, 121, 17);
    top += 20;
  }
}

void Checks(QWidget* parent, int top) {
  int left = 112;
  for (const char* text : {"&Ctrl", "&Shift", "Al&t"}) {
    (new QCheckBox(text, parent))->move(left, top);
    left += 50;
  }
  auto* keys = new QComboBox(parent);
  keys->setGeometry(272, top - 3, 125, 21);
  for (int vk = 0; vk < 100; ++vk)
    keys->addItem(QString("Key %1").arg(vk));
}

// The window's controls, bare: nothing behind them but the rows they show.
void BareWindow(const std::vector<std::string>& names) {
  QDialog dialog;
  auto* pages = new QTabWidget(&dialog);
  pages->setGeometry(8, 8, 413, 321);
  auto* keyboards = new QWidget;
  Label(keyboards, "I&nstalled keyboards", 8, 8);
  auto* list = new QListWidget(keyboards);
  list->setGeometry(8, 24, 157, 233);
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  Button(keyboards, "&Install keyboard...", 8, 264, 157);
  Button(keyboards, "&Uninstall...", 172, 232, 77);
  Label(keyboards, "You must administrative rights to uninstall this keyboard.", 256, 232);
  Details(keyboards, "Keyboard details", {"File name", "Encodings", "Package", "Visual keyboard"});
  Checks(keyboards, 108);
  pages->addTab(keyboards, "Keyboards");
  auto* options = new QWidget;
  Label(options, "Zentyp Off Hotkey", 4, 12);
  Checks(options, 11);
  Label(options, "Other Options", 4, 32);
  auto* optionList = new QListWidget(options);
  optionList->setGeometry(4, 48, 393, 241);
  for (int i = 0; i < 12; ++i)
    (new QListWidgetItem(QString("Option %1").arg(i), optionList))->setCheckState(Qt::Checked);
  pages->addTab(options, "Options");
  auto* addins = new QWidget;
  Label(addins, "I&nstalled add-ins", 8, 8);
  (new QListWidget(addins))->setGeometry(8, 24, 169, 233);
  Button(addins, "&Install add-in...", 8, 260, 169);
  Button(addins, "&Uninstall...", 188, 132, 65);
  Details(addins, "Add-in Details", {"Description", "File Name", "Installed for", "Package"});
  pages->addTab(addins, "Add-ins");
  auto* languages = new QWidget;
  Label(languages, "Installed Windows layouts", 8, 8);
  auto* grid = new QTableWidget(3, 4, languages);
  grid->setGeometry(8, 24, 389, 145);
  Label(languages, "Languages", 8, 176);
  Button(languages, "&Languages...", 8, 232, 150);
  auto* underlying = new QGroupBox("Underlying layout", languages);
  underlying->setGeometry(8, 260, 389, 55);
  Button(underlying, "&Change...", 302, 20, 75);
  pages->addTab(languages, "Languages");
  int left = 8;
  for (const char* text : {"A&bout...", "&Apply", "OK", "Cancel"}) {
    Button(&dialog, text, left, 336, 73);
    left += left == 8 ? 180 : 80;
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

// Once per size, before the prefix of the measures is made: that the floor's registry work
// leaves what the window's load leaves.
bool FloorLeavesTheWindowsState(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  prefix.reset();
  made = -1;
  return bench::SameEndState(
      state,
      [&] {
        Prefix fresh(count);
        ResetAdministratorCacheForTests();
        TfrmMain_Zentyp form(nullptr);
        FirstPaint().ShowAndWait(form);
        return bench::EndState(fresh.file);
      },
      [&] {
        Prefix fresh(count);
        bench::DirectRegistry direct(fresh.file);
        DirectWindowWork(direct);
        return bench::EndState(fresh.file);
      });
}

void BM_Baseline(benchmark::State& state) {
  if (!FloorLeavesTheWindowsState(state)) return;
  Prefix& prefix = PrefixOf(static_cast<int>(state.range(0)));
  bench::DirectRegistry direct(prefix.file);
  for (auto _ : state) {
    if (DirectWindowWork(direct) == 0) state.SkipWithError("files not read");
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
