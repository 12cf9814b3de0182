// The web page export of a full visual keyboard with the "Smooth" key caps: the 48 keys of the
// page in the states 0 to 7 of both sets, a 16 x 16 image on each key of the unshifted states,
// into an empty folder. Beside it the floor of that work: the same key and glyph images, their
// pixel rows made beforehand, written with libpng alone, and the same page and style sheet
// bytes written as the export writes them (one WriteFileAtomic each). A second benchmark shows
// how the export grows with the number of entries that carry images.

#include <benchmark/benchmark.h>
#include <png.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"
#include "viskbd/visual_keyboard_export_html.h"

namespace zt {
namespace {

constexpr const char* kSmoothParameters =
    "borderup(5,5,5,5) borderdown(5,5,5,5) textpos(5,5,6,6) glyphpos(26,25,27,26) overlap(0,0) "
    "capfont(Arial,7)";

QImage KeyCaps() {
  QImage image(180, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 180; ++x)
      image.setPixel(x, y, qRgb(x, y * 8, 128));
  return image;
}

std::string Bmp16() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(qRgb(30, 160, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

// The virtual-key codes of the page's character keys.
std::vector<int> PageKeys() {
  std::vector<int> keys;
  for (const auto& k : HTMLKeys)
    if (!k.Gap && !k.Control) keys.push_back(k.VK);
  return keys;
}

// A keyboard with entries for every page key in the states 0 to 7 of both sets, images on the
// unshifted ones; or, with `imageEntries`, that many image entries spread over the states.
void Fill(TVisualKeyboard& keyboard, int imageEntries) {
  std::string bmp = Bmp16();
  keyboard.Header.Flags = 0x02;
  int withImage = 0;
  for (int set = 0; set < 2; ++set)
    for (const auto& state : VKLegalShiftStates)
      for (int vk : PageKeys()) {
        bool image = imageEntries < 0 ? state.Shift == 0 : withImage < imageEntries;
        if (imageEntries < 0 && state.Shift > 7) continue;
        if (imageEntries >= 0 && !image) continue;
        auto key = std::make_unique<TVisualKeyboardKey>();
        key->VKey = static_cast<uint16_t>(vk);
        key->Shift = static_cast<uint16_t>(state.Shift);
        key->Flags = set ? 0x02 : 0;
        key->Text = u"x";
        if (image) {
          key->Bitmap = TVisualKeyboardBitmap{bmp, {}};
          ++withImage;
        }
        keyboard.Keys.Add(std::move(key));
      }
}

struct Scene {
  test::ScopedPlatform platform;
  TVisualKeyboard keyboard;
  QImage keyCaps = KeyCaps();
  std::string folder = "C:\\out";
  std::string page = "C:\\out\\kbd.html";

  explicit Scene(int imageEntries) {
    Fill(keyboard, imageEntries);
    CreateDir(folder);
  }
  void Clean() {
    std::filesystem::remove_all(HostPath(folder));
    CreateDir(folder);
  }
  void Export() {
    TVisualKeyboardExportHTML exporter(&keyboard, TKeyBitmapInfo{keyCaps, kSmoothParameters});
    exporter.ExportToFile(page);
  }
};

// The rows of an image as libpng takes them, made before the timing.
struct Rows {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> pointers;
};

Rows RowsOf(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGB888);
  Rows rows;
  rows.width = image.width();
  rows.height = image.height();
  rows.pixels.resize(static_cast<size_t>(rows.width) * 3 * rows.height);
  for (int y = 0; y < rows.height; ++y)
    std::memcpy(rows.pixels.data() + static_cast<size_t>(y) * rows.width * 3,
                image.constScanLine(y), static_cast<size_t>(rows.width) * 3);
  for (int y = 0; y < rows.height; ++y)
    rows.pointers.push_back(rows.pixels.data() + static_cast<size_t>(y) * rows.width * 3);
  return rows;
}

void WritePng(const std::string& hostPath, Rows& rows) {
  FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_IHDR(png, info, rows.width, rows.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

std::string ReadWhole(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ExportSmooth(benchmark::State& state) {
  Scene scene(-1);
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clean();
    state.ResumeTiming();
    scene.Export();
  }
}
BENCHMARK(BM_ExportSmooth)->Unit(benchmark::kMillisecond);

void BM_DirectSmooth(benchmark::State& state) {
  Scene scene(-1);
  // One export gives the bytes and the images the direct writer writes again.
  scene.Export();
  std::string page = ReadWhole(HostPath(scene.page));
  std::string css = ReadWhole(HostPath("C:\\out\\kbd\\kbd.css"));
  std::vector<std::pair<std::string, Rows>> images;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath("C:\\out\\kbd")))
    if (entry.path().extension() == ".png")
      images.emplace_back(entry.path().filename(),
                          RowsOf(QImage(QString::fromStdString(entry.path()))));
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clean();
    state.ResumeTiming();
    CreateDir("C:\\out\\kbd");
    std::string dir = HostPath("C:\\out\\kbd");
    for (auto& [name, rows] : images)
      WritePng(dir + "/" + name, rows);
    WriteFileAtomic("C:\\out\\kbd\\kbd.css", css);
    WriteFileAtomic(scene.page, page);
  }
  state.counters["images"] = static_cast<double>(images.size());
}
BENCHMARK(BM_DirectSmooth)->Unit(benchmark::kMillisecond);

void BM_ExportImageEntries(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clean();
    state.ResumeTiming();
    scene.Export();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportImageEntries)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
