/*
 * Exports small keyboards to HTML and compares the page, the style sheet and the key images that
 * land on disk. The fixture supplies an isolated platform, a prompter with scripted answers and a
 * keyboard whose header is partly filled. A test adds keys, runs the export and reads the files
 * back as text or images. Expected style sheets come from one template filled with the values of
 * each case. The last test hands the output to an HTML checking script and to pngcheck.
 */
#include "viskbd/visual_keyboard_export_html.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "core/directories.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/rtl.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

// The 5-pixel borders return in the expected smooth style sheet as the padding 5 5 5 5, and they
// leave 30 - 5 - 5 = 20 for the inner table's width and height.
constexpr const char* kSmoothParameters =
    "borderup(5,5,5,5) borderdown(5,5,5,5) textpos(5,5,6,6) glyphpos(26,25,27,26) overlap(0,0) "
    "capfont(Arial,7)";

// Raw string literals hold bare line feeds while the exported files use CR LF. The input must not
// contain CR LF already, or it would come out as CR CR LF.
std::string Crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    std::string mark = "${" + name + "}";
    // The search starts from the beginning after each replacement, so every occurrence is filled.
    // A value must not contain its own mark, or the loop would never end. A mark with no value
    // stays in the text and makes the comparison fail.
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, mark.size(), value);
  }
  return text;
}

// The style sheet as its table of rules lays it out.
std::string ExpectedStyleSheet(const std::map<std::string, std::string>& v) {
  // The text ends at the last brace with no line break after it. The comparison is exact, so the
  // indentation and blank lines count too.
  return Fill(Crlf(R"(table.keyboard { border-style: none; table-layout: fixed }
td.gap { border: none; padding: 0 }
td.spacer { border: none; height: 1px; width: ${S}px; padding: 0 }
td.keyA { border-style: none;
         height: ${H}px;
         font-size: ${AS}pt;
         font-family: ${AN};
         padding: ${P};
         text-align: center;
         vertical-align: middle }
td.keyU { border-style: none;
         height: ${H}px;
         font-size: ${US}pt;
         font-family: ${UN};
         padding: ${P};
         text-align: center;
         vertical-align: middle }
td.key_ctrl { border-style: none;
         height: ${H}px;
         font-size: ${US}pt;
         font-family: Arial;
         background-color: #E0E0E0;
         padding: ${P};
         text-align: left;
         vertical-align: middle }

td.key_borderA { border-style: outset;
         border-width: 3px;
         height: ${H}px;
         font-size: ${AS}pt;
         font-family: ${AN};
         padding: 0;
         text-align: center;
         vertical-align: middle }
td.key_borderU { border-style: outset;
         border-width: 3px;
         height: ${H}px;
         font-size: ${US}pt;
         font-family: ${UN};
         padding: 0;
         text-align: center;
         vertical-align: middle }
td.key_ctrl_border { border-style: outset;
         border-width: 3px;
         height: ${H}px;
         font-size: ${US}pt;
         font-family: Arial;
         background-color: #E0E0E0;
         padding: 0;
         text-align: left;
         vertical-align: middle }

table.key { width: ${IW}; height: ${IH} }
td.keycap { vertical-align: top; font-size: ${C}pt; font-family: Arial; padding: 0; margin-left: 0; margin-right: 0; margin-top: 0; margin-bottom: 0 }
td.keyglyphA { text-align: right; vertical-align: bottom; font-size: ${AS}pt; font-family: ${AN}; padding: 0; margin-left: 0; margin-right: 0; margin-top: 0; margin-bottom: 0 }
td.keyglyphU { text-align: right; vertical-align: bottom; font-size: ${US}pt; font-family: ${UN}; padding: 0; margin-left: 0; margin-right: 0; margin-top: 0; margin-bottom: 0 })"),
              v);
}

std::unique_ptr<TVisualKeyboardKey> Key(uint16_t vkey, uint16_t shift, std::u16string text,
                                        bool unicode = false) {
  auto key = std::make_unique<TVisualKeyboardKey>();
  key->VKey = vkey;
  key->Shift = shift;
  key->Text = std::move(text);
  // Bit 0x02 puts the entry in the Unicode tables of the page; without it the entry goes to the
  // ANSI tables.
  key->Flags = unicode ? 0x02 : 0;
  return key;
}

QImage KeyCaps() {
  // Six 30 x 30 frames side by side. Red tells the frame (0, 40, up to 200) while green and blue
  // tell the position in it; the largest value is 29 * 8 = 232, so each fits in a byte.
  QImage image(180, 30, QImage::Format_RGB32);
  for (int frame = 0; frame < 6; ++frame)
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        image.setPixel(frame * 30 + x, y, qRgb(40 * frame, x * 8, y * 8));
  return image;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moving on by one character also counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

class ExportHtmlTest : public testing::Test {
 protected:
  ExportHtmlTest() : prompter_(test::InstallScriptedPrompter()) {
    // The parent folder of the exported pages has to exist first; the export makes only the page's
    // own subfolder.
    CreateDir("C:\\out");
    keyboard_.Header.AssociatedKeyboard = "greek";
    keyboard_.Header.UnicodeFont = {"Code2000", 14, 0};
  }
  std::string Read(const std::string& file) { return test::ReadHostFile(HostPath(file)); }
  // Without a key-cap image the page gets plain bordered cells; with one, the cells have
  // background images cut to each key width.
  void Export(const std::string& page, const QImage& keyCaps = {}, const char* parameters = "") {
    TVisualKeyboardExportHTML exporter(&keyboard_, TKeyBitmapInfo{keyCaps, parameters});
    exporter.ExportToFile(page);
    // Not reached when the export throws, so `written_` then still holds the result of the
    // previous export.
    written_ = exporter.Written();
  }

  // Declared before `prompter_` because members are initialised in this order, and the scripted
  // prompter is installed into a platform that must already exist.
  test::ScopedPlatform platform_;
  test::ScriptedPrompter& prompter_;
  TVisualKeyboard keyboard_;
  bool written_ = false;
};

TEST_F(ExportHtmlTest, StandardKeysWriteBorderCellsAndTheirStyleSheet) {
  keyboard_.Keys.Add(Key(0x41, 0, u"\u03B1"));
  keyboard_.Keys.Add(Key(0x41, 0, u"second"));  // the first entry of a key is shown
  keyboard_.Keys.Add(Key(0x42, 1, u"<b>&\""));  // a text is escaped in the page
  // The size -12 shows up as 12 in the style sheet: the sign is dropped.
  keyboard_.Header.AnsiFont = {"Arial", -12, 0};
  Export("C:\\out\\greek.html");
  EXPECT_TRUE(written_);

  // A key of normal width spans 4 grid columns, so the spacer width S is the key height divided by
  // 4: 40 / 4 = 10 here, and 30 / 4 = 7, rounded down, with the smooth key caps.
  EXPECT_EQ(Read("C:\\out\\greek\\kbd.css"), ExpectedStyleSheet({{"S", "10"},
                                                                 {"H", "40"},
                                                                 {"P", "0 0 0 0"},
                                                                 {"AS", "12"},
                                                                 {"AN", "Arial"},
                                                                 {"US", "14"},
                                                                 {"UN", "Code2000"},
                                                                 {"IW", "30"},
                                                                 {"IH", "30"},
                                                                 {"C", "8"}}));
  std::string page = Read("C:\\out\\greek.html");
  EXPECT_EQ(
      page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n",
                 0),
      0u);
  EXPECT_NE(page.find("    <title>Keyboard layout for greek</title>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"greek/kbd.css\" type=\"text/css\">"),
            std::string::npos);
  // ANSI tables for the two states that have entries, no Unicode table at all.
  EXPECT_EQ(Count(page, "<h2>"), 2u);
  EXPECT_NE(page.find("<h2>Unshifted (ANSI)</h2>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Shift (ANSI)</h2>"), std::string::npos);
  EXPECT_EQ(page.find("(Unicode)"), std::string::npos);
  // Even in an ANSI table the text is written as UTF-8: U+03B1 becomes the bytes CE B1.
  EXPECT_NE(page.find("class=\"key_borderA\" style=\"\">\xCE\xB1</td>"), std::string::npos);
  EXPECT_EQ(page.find("second"), std::string::npos);
  EXPECT_NE(page.find(">&lt;b&gt;&amp;&quot;</td>"), std::string::npos);
  EXPECT_NE(page.find("<td colspan=\"8\" class=\"key_ctrl_border\" style=\"\">&nbsp;</td>"),
            std::string::npos);
  // Each of the two tables has one row of 60 spacer cells, which fixes the column widths for the
  // fixed table layout: room for 15 normal keys of 4 columns.
  EXPECT_EQ(Count(page, "<td class=\"spacer\"></td>"), 2u * 60);
  EXPECT_EQ(page.substr(page.size() - 9), "\r\n</html>");
  EXPECT_TRUE(DirectoryIsEmpty("C:\\out\\greek") == false);
  // Bordered cells have no background picture, so no key-cap image may be written.
  EXPECT_FALSE(FileExists("C:\\out\\greek\\key4.png"));
}

TEST_F(ExportHtmlTest, SmoothKeyCapsWriteEachKeyImageOnceAndKeyCapCells) {
  keyboard_.Header.Flags = 0x02;
  // Written as a subtraction because 2147483648 does not fit in an int. For the same reason its
  // sign cannot be dropped in 32 bits.
  keyboard_.Header.AnsiFont = {"Arial", -2147483647 - 1, 0};  // written positive, in 64 bits
  // The same key in two shift states gives two tables that refer to the same image files.
  for (auto shift : {0, 1})
    keyboard_.Keys.Add(Key(0x51, shift, u"q", true));
  Export("C:\\out\\smooth.htm", KeyCaps(), kSmoothParameters);

  // A width of n columns gives n * 30 / 4 pixels, rounded down: 4 gives 30, 7 gives 52 (from 52.5)
  // and 28 gives 210.
  for (auto [width, pixels] : std::initializer_list<std::pair<int, int>>{
           {4, 30}, {6, 45}, {7, 52}, {8, 60}, {9, 67}, {11, 82}, {28, 210}}) {
    QImage image(QString::fromStdString(HostPath(Format("C:\\out\\smooth\\key%d.png", {width}))));
    EXPECT_EQ(image.width(), pixels) << width;
    EXPECT_EQ(image.height(), 30) << width;
  }
  std::string page = Read("C:\\out\\smooth.htm");
  // The cap shows Q, from the key code 0x51, while the glyph cell shows the key's own text, q.
  EXPECT_NE(page.find("style=\"background-image: url('smooth/key4.png')\">\r\n"
                      "       <table class=\"key\" cellspacing=0><tr>\r\n"
                      "         <td class=\"keycap\">Q</td>\r\n"
                      "         <td class=\"keyglyphU\">q</td>\r\n"),
            std::string::npos);
  EXPECT_NE(page.find("<h2>Shift (Unicode)</h2>"), std::string::npos);
  EXPECT_EQ(Read("C:\\out\\smooth\\kbd.css"), ExpectedStyleSheet({{"S", "7"},
                                                                  {"H", "30"},
                                                                  {"P", "5 5 5 5"},
                                                                  {"AS", "2147483648"},
                                                                  {"AN", "Arial"},
                                                                  {"US", "14"},
                                                                  {"UN", "Code2000"},
                                                                  {"IW", "20"},
                                                                  {"IH", "20"},
                                                                  {"C", "8"}}));
}

TEST_F(ExportHtmlTest, AnExistingFolderIsEmptiedOnlyAfterOk) {
  keyboard_.Keys.Add(Key(0x41, 0, u"a"));
  Export("C:\\out\\k.html");
  test::WriteHostFile(HostPath("C:\\out\\k\\mine.txt"), "keep?");
  std::string before = Read("C:\\out\\k.html");

  prompter_.Answer(mrCancel);
  // The additional key would change the page, so an unchanged page proves that Cancel stopped the
  // export before anything was written.
  keyboard_.Keys.Add(Key(0x42, 0, u"b"));
  Export("C:\\out\\k.html");
  EXPECT_FALSE(written_);
  EXPECT_EQ(Read("C:\\out\\k.html"), before);
  EXPECT_TRUE(FileExists("C:\\out\\k\\mine.txt"));
  // Only the second export asked; the first one found no folder and had nothing to delete.
  ASSERT_EQ(prompter_.Prompts().size(), 1u);
  EXPECT_EQ(prompter_.Prompts()[0].text,
            "The subdirectory \"C:\\out\\k\" already exists.  Images for the HTML file will be "
            "placed in this subdirectory.  If you continue, any files currently in the directory "
            "will be deleted.\r\n\r\nContinue exporting and delete all existing files in the "
            "subdirectory?");

  prompter_.Answer(mrOk);
  Export("C:\\out\\k.html");
  EXPECT_TRUE(written_);
  EXPECT_FALSE(FileExists("C:\\out\\k\\mine.txt"));
  EXPECT_NE(Read("C:\\out\\k.html"), before);

  // A file that cannot be deleted brings the second question.
  test::WriteHostFile(HostPath("C:\\out\\k\\stuck.txt"), "x");
  auto faults = std::make_unique<InjectedFileFaults>();
  faults->Fail(FileOperation::Delete, "C:\\out\\k\\stuck.txt", 5);
  platform_->Replace<FileFaults>(std::move(faults));
  // The answers are used in order: OK to emptying the folder, then Cancel once the stuck file has
  // kept it from being emptied.
  prompter_.Answer(mrOk).Answer(mrCancel);
  Export("C:\\out\\k.html");
  EXPECT_FALSE(written_);
  EXPECT_EQ(
      prompter_.Prompts().back().text,
      "The subdirectory \"C:\\out\\k\" was not able to be emptied.  Continue exporting anyway?");
}

TEST_F(ExportHtmlTest, MendedCases) {
  // An entry of code 0 fills no gap or control cell.
  keyboard_.Keys.Add(Key(0, 0, u"zero"));
  keyboard_.Keys.Add(Key(0x41, 0, u"a"));
  // A hostile face name cannot end its declaration.
  keyboard_.Header.AnsiFont = {"x; } body { display: none", 10, 0};
  Export("C:\\out\\my kbd #1%.html", KeyCaps(), kSmoothParameters);
  std::string page = Read("C:\\out\\my kbd #1%.html");
  EXPECT_EQ(page.find("zero"), std::string::npos);
  // Space, # and % would change the meaning of a link, so they become %20, %23 and %25 there,
  // while the folder on disk keeps its plain name.
  EXPECT_NE(page.find("href=\"my%20kbd%20%231%25/kbd.css\""), std::string::npos);
  EXPECT_NE(page.find("url('my%20kbd%20%231%25/key4.png')"), std::string::npos);
  std::string css = Read("C:\\out\\my kbd #1%\\kbd.css");
  // Inside a quoted string the semicolon and the braces are only characters of the name.
  EXPECT_NE(css.find("font-family: \"x; } body { display: none\";"), std::string::npos);
  // The space after each code ends the CSS escape. Without it, the b after \22 would be read as
  // one more hex digit and give another character.
  EXPECT_EQ(CssFontFamily("a\"b\\c\n"), "\"a\\22 b\\5c c\\a \"");

  // A page whose folder would be its own folder or the parent is refused before anything.
  for (const char* name : {"C:\\out\\.html", "C:\\out\\..html", "C:\\out\\...html"}) {
    // Without the extension these names leave an empty name, one dot or two dots for the
    // subfolder. Emptying that folder would delete the files beside the page or above it.
    EXPECT_THROW(Export(name), Exception) << name;
    EXPECT_FALSE(FileExists(name)) << name;
  }
  // No question was asked, so the refusal comes ahead of the step that offers to delete files.
  EXPECT_TRUE(prompter_.Prompts().empty());
}

// The exported page read by a real HTML parser: it parses cleanly, every keyboard row spans
// the 60 columns, each key text comes back as its cell's text and every link resolves to a file
// of the export; then every image passes a PNG checker.
TEST_F(ExportHtmlTest, RealParsersAcceptThePageAndItsImages) {
  keyboard_.Keys.Add(Key(0x41, 0, u"<"));
  keyboard_.Keys.Add(Key(0x42, 0, u"&"));
  keyboard_.Keys.Add(Key(0x43, 0, u"\"'"));
  // The surrogate pair stands for U+1F600, which the script has to report as the UTF-8 bytes F0 9F
  // 98 80.
  keyboard_.Keys.Add(Key(0x44, 0, std::u16string{0xD83D, 0xDE00}, true));
  auto withImage = Key(0x45, 0, u"", true);
  QImage picture(12, 10, QImage::Format_RGB32);
  picture.fill(qRgb(200, 10, 10));
  QByteArray bmp;
  {
    // The inner block ends the buffer's life before the bytes it wrote are used.
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
  }
  withImage->Bitmap = TVisualKeyboardBitmap{bmp.toStdString(), {}};
  keyboard_.Keys.Add(std::move(withImage));

  for (int style = 0; style < 2; ++style) {
    keyboard_.Header.Flags = style == 0 ? 0 : 0x02;
    std::string page = style == 0 ? "C:\\out\\plain page.html" : "C:\\out\\smooth #2.html";
    if (style == 0)
      Export(page);
    else
      Export(page, KeyCaps(), kSmoothParameters);
    // Python is told to print UTF-8 because the key texts in its output go beyond ASCII and the
    // locale of the test run may not allow that.
    test::ProgramResult check = test::RunProgram(
        {"/usr/bin/python3", std::string(ZT_SOURCE_DIR) + "/tests/viskbd/tools/check_export.py",
         HostPath(page)},
        {{"PYTHONIOENCODING", "utf-8"}});
    ASSERT_EQ(check.exitCode, 0) << check.out << check.err;
    // The texts are looked for in Python's quoted form. The one with both kinds of quote stands in
    // single quotes with its apostrophe escaped.
    for (const char* text : {"'<'", "'&'", "'\"\\''", "'\xF0\x9F\x98\x80'"})
      EXPECT_NE(check.out.find(text), std::string::npos) << text << " in\n" << check.out;

    std::vector<std::string> pngcheck = {"/usr/bin/pngcheck", "-q"};
    // The images are in the folder named after the page without its extension.
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(ChangeFileExt(page, ""))))
      if (entry.path().extension() == ".png") pngcheck.push_back(entry.path());
    // The list starts with two entries, the program and its option, so more than two means that at
    // least one image was found to check.
    ASSERT_GT(pngcheck.size(), 2u);
    test::ProgramResult images = test::RunProgram(pngcheck);
    EXPECT_EQ(images.exitCode, 0) << images.out << images.err;
  }
}

}  // namespace
}  // namespace zt
