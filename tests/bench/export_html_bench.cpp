// The web page export of a full visual keyboard with the "Smooth" key caps: the 48 keys of the
// page in the states 0 to 7 of both sets, a 16 x 16 image on each key of the unshifted states,
// into an empty folder; and the export of keyboards with 10, 100 and 1,000 entries that carry
// images, which shows how the export grows with them. Beside each, its floor: the same files
// written the cheapest way, checked once to be the export's own byte for byte: the key and
// glyph images, their pixel rows made beforehand, written with libpng into the folder made with
// mkdir, and the page and style sheet bytes written with open and write.

#include <benchmark/benchmark.h>
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/product_urls.h"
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

// As the export writes a PNG: 8-bit RGB, default filters and compression, and its "Software"
// text, so that the floor's files are the export's.
void WritePng(const std::string& hostPath, Rows& rows) {
  static const std::string software = std::string("Quenderwick Zentyp Developer ") + SZentypWebsite;
  FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_IHDR(png, info, rows.width, rows.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<png_charp>("Software");
  text.text = const_cast<png_charp>(software.c_str());
  text.text_length = software.size();
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  png_write_image(png, rows.pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

void WritePlain(const std::string& hostPath, const std::string& bytes) {
  int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
  close(fd);
}

std::string ReadWhole(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below a host folder, by its path there, with its bytes.
std::map<std::string, std::string> Files(const std::string& hostDir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(hostDir))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), hostDir)] = ReadWhole(entry.path());
  return files;
}

// What the floor writes: the bytes of one export, the images as pixel rows.
struct Floor {
  std::string page, css;
  std::vector<std::pair<std::string, Rows>> images;

  explicit Floor(Scene& scene) {
    scene.Export();
    page = ReadWhole(HostPath(scene.page));
    css = ReadWhole(HostPath("C:\\out\\kbd\\kbd.css"));
    for (const auto& entry : std::filesystem::directory_iterator(HostPath("C:\\out\\kbd")))
      if (entry.path().extension() == ".png")
        images.emplace_back(entry.path().filename(),
                            RowsOf(QImage(QString::fromStdString(entry.path()))));
  }
  void Write(Scene& scene) {
    const std::string out = HostPath(scene.folder);
    const std::string dir = out + "/kbd";
    if (mkdir(dir.c_str(), 0777) != 0) std::abort();
    for (auto& [name, rows] : images)
      WritePng(dir + "/" + name, rows);
    WritePlain(dir + "/kbd.css", css);
    WritePlain(out + "/kbd.html", page);
  }
};

void Export(benchmark::State& state, int imageEntries) {
  Scene scene(imageEntries);
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clean();
    state.ResumeTiming();
    scene.Export();
  }
}

void Direct(benchmark::State& state, int imageEntries) {
  Scene scene(imageEntries);
  Floor floor(scene);
  const std::string out = HostPath(scene.folder);
  const auto exported = Files(out);
  scene.Clean();
  floor.Write(scene);
  if (Files(out) != exported) state.SkipWithError("the floor's files are not the export's");
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clean();
    state.ResumeTiming();
    floor.Write(scene);
  }
  state.counters["images"] = static_cast<double>(floor.images.size());
}

void BM_ExportSmooth(benchmark::State& state) {
  Export(state, -1);
}
BENCHMARK(BM_ExportSmooth)->Unit(benchmark::kMillisecond);

void BM_DirectSmooth(benchmark::State& state) {
  Direct(state, -1);
}
BENCHMARK(BM_DirectSmooth)->Unit(benchmark::kMillisecond);

void BM_ExportImageEntries(benchmark::State& state) {
  Export(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ExportImageEntries)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DirectImageEntries(benchmark::State& state) {
  Direct(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DirectImageEntries)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
