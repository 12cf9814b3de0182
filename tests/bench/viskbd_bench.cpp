// The visual keyboard's refresh and drawing: RefreshKeys(True) with a file holding every key
// of a 105-key keyboard in the states 0 to 7 of both sets, then the whole frame rendered into
// an image of its size, in each key-cap style; beside it the floor, a QPainter drawing
// straight into an image of that size what the style draws for each of the 59 keys (the
// filled face and its three edges, or the three slices of the key-cap image) and the key's
// two texts. Also RefreshKeys with 10, 100 and 1,000 file entries.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/scan_codes.h"
#include "platform/windows.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zvk_writer.h"
#include "viskbd/frm_visual_keyboard.h"

namespace zt {
namespace {

constexpr HKL kUnitedStates = 0x04090409;

// A window showing a file of `entries` key entries (every key of a 105-key keyboard in the
// states 0 to 7 of both sets when `entries` is 0), in the style `keyCap`.
struct Window {
  test::ScopedPlatform machine;
  std::unique_ptr<TfrmVisualKeyboard> form;

  Window(int keyCap, int entries) {
    std::vector<int> codes;
    for (int vk = 0; vk < 256 && codes.size() < 105; ++vk)
      if (VKScanCodes[static_cast<size_t>(vk)]) codes.push_back(vk);
    test::ZvkWriter writer;
    writer.Flags(0x01 | 0x02);
    int written = 0;
    for (int set = 0; set < 2; ++set)
      for (int shift = 0; shift < 8; ++shift)
        for (int vk : codes) {
          if (entries && written == entries) break;
          writer.Key(set ? 0x02 : 0, static_cast<uint16_t>(shift), static_cast<uint16_t>(vk),
                     u"\u00e5x");
          ++written;
        }
    for (; entries && written < entries; ++written)  // more entries than keys and states
      writer.Key(0, 0, static_cast<uint16_t>(codes[written % codes.size()]), u"y");
    test::WriteHostFile(HostPath("C:\\Kbd\\bench.zvk"), writer.Build());
    TRegistry reg;
    reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards", true);
    reg.WriteString("1", "bench");
    reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards\\bench", true);
    reg.WriteString(regnames::SRegValue_VisualKeyboard, "C:\\Kbd\\bench.zvk");
    reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0", true);
    reg.WriteString(regnames::SRegValue_VisualKeyboardKeyCap, IntToStr(keyCap));
    form = std::make_unique<TfrmVisualKeyboard>();
    form->WndProc(RegisterWindowMessage(SWM_VisualKeyboardUpdate), 1, kUnitedStates);
  }
};

void BM_RefreshAndRender(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)), 0);
  TframeKeyboard& frame = *window.form->frameKeyboard;
  QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    window.form->RefreshKeys(true);
    frame.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_RefreshAndRender)
    ->Arg(-1)
    ->Arg(0)
    ->Name("RefreshAndRender/style")
    ->Unit(benchmark::kMicrosecond);

// The floor: what the style draws, straight onto one image.
void BM_DirectDraw(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)), 0);
  TframeKeyboard& frame = *window.form->frameKeyboard;
  struct Key {
    QRect rect;
    QString caption, data;
  };
  std::vector<Key> keys;
  for (TKeyBtn* key : frame.Keys())
    if (key->isVisibleTo(&frame))
      keys.push_back({key->geometry(), QString::fromStdString(key->KeyText()),
                      QString::fromStdU16String(key->KeyData())});
  const QImage bitmap = frame.KeyBitmap();
  const QFont caption = frame.KeyBtn1->font(), data = frame.KeyBtn1->DataFont();
  const QPalette palette = QApplication::palette();
  QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    for (const Key& k : keys) {
      p.save();
      p.translate(k.rect.topLeft());
      const int w = k.rect.width(), h = k.rect.height();
      if (bitmap.isNull()) {
        p.fillRect(0, 0, w, h, palette.button());
        p.setPen(palette.color(QPalette::Light));
        p.drawLine(0, h - 1, 0, 0);
        p.drawLine(0, 0, w - 1, 0);
        p.setPen(Qt::black);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, h - 1, w - 1, 0);
        p.setPen(palette.color(QPalette::Dark));
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, h - 2, w - 2, 1);
      } else {
        const int fw = bitmap.width() / 6, bh = bitmap.height();
        p.drawImage(QRect(0, 0, 5, bh), bitmap, QRect(0, 0, 5, bh));
        p.drawImage(QRect(5, 0, w - 10, bh), bitmap, QRect(5, 0, fw - 10, bh));
        p.drawImage(QRect(w - 5, 0, 5, bh), bitmap, QRect(fw - 5, 0, 5, bh));
      }
      p.setPen(Qt::black);
      p.setFont(caption);
      p.drawText(QRect(4, 4, w, h), Qt::AlignLeft | Qt::AlignTop, k.caption);
      p.setFont(data);
      p.drawText(QRect(0, 0, w - 2, h - 2), Qt::AlignRight | Qt::AlignBottom, k.data);
      p.restore();
    }
    p.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_DirectDraw)->Arg(-1)->Arg(0)->Name("DirectDraw/style")->Unit(benchmark::kMicrosecond);

void BM_RefreshKeysGrowth(benchmark::State& state) {
  Window window(-1, static_cast<int>(state.range(0)));
  for (auto _ : state)
    window.form->RefreshKeys(true);
}
BENCHMARK(BM_RefreshKeysGrowth)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Name("RefreshKeys/entries")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zt

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
