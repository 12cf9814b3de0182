/*
 * Tests the keyboard's keys in three layers: the text form of their drawing parameters, the
 * stretching of one frame of a key image, and what a TKeyBtn finally paints. Painting is checked
 * on pixels of an image rendered off screen. The test images encode their own geometry in their
 * colours, so a painted pixel tells which source column and frame it came from; ColumnImage and
 * the code that reads those colours must therefore agree on the factors 8 and 40.
 */
#include "viskbd/key_btn.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "platform/qt/system_metrics.h"
#include "viskbd/visual_keyboard_parameters.h"

namespace zt {
namespace {

// Builds an expected value. A border list without exactly four numbers, or an overlap list without
// exactly two, leaves that field at its default, so {} means "not given".
TKeyBtnParameters Params(std::initializer_list<int> borderUp, std::initializer_list<int> overlap,
                         std::string capFont = "", int capSize = 0) {
  TKeyBtnParameters p;
  auto b = borderUp.begin();
  if (borderUp.size() == 4) p.BorderUp = {b[0], b[1], b[2], b[3]};
  if (overlap.size() == 2) p.Overlap = {overlap.begin()[0], overlap.begin()[1]};
  p.CapFont = {std::move(capFont), capSize};
  return p;
}

TEST(KeyBtnParameters, ParsingFollowsEveryRule) {
  TKeyBtnParameters smooth;
  smooth.BorderUp = smooth.BorderDown = {5, 5, 5, 5};
  smooth.TextPos = {{{5, 5}, {6, 6}}};
  smooth.GlyphPos = {{{26, 25}, {27, 26}}};
  smooth.CapFont = {"Arial", 7};
  TKeyBtnParameters textpos;
  textpos.TextPos[0] = {1, 2};
  // A part that is no number counts as 0 and does not raise an error; "$10" is hexadecimal, so
  // "overlap($10,abc,9)" gives 16 and 0, with the surplus 9 ignored. When a group is repeated the
  // last one wins. A group without its closing bracket is dropped, while the complete groups
  // before it are kept.
  struct Case {
    std::string text;
    TKeyBtnParameters expected;
  } cases[] = {
      {KeyBitmaps[0].Parameters, smooth},
      {KeyBtnParametersToString(smooth), smooth},
      {"", {}},
      {" \t\r\n ", {}},
      {"capfont(Arial,7)", Params({}, {}, "Arial", 7)},
      {"BorderUp(1,2,3,4)", Params({1, 2, 3, 4}, {})},
      {"overlap(1 ,2)", Params({}, {0, 2})},  // "1 " is no number
      {"overlap(1, 2)", Params({}, {1, 2})},
      {"textpos(1,2)", textpos},
      {"borderup(1,1,1,1) borderup(2,2,2,2)", Params({2, 2, 2, 2}, {})},
      {"overlap(3,4", {}},
      {"overlap(3,4) capfont(x", Params({}, {3, 4})},
      {"overlap($10,abc,9)", Params({}, {16, 0})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringToKeyBtnParameters(c.text), c.expected) << c.text;
  // Unlike a bad number, a bad group name raises an error: one that is unknown, missing, or
  // separated from its bracket by a space. A valid group earlier in the string does not prevent
  // it.
  for (const char* bad : {"borderup (1,2,3,4)", "(1,2)", "border up(1)", "overlap(1,2) x()"}) {
    try {
      StringToKeyBtnParameters(bad);
      ADD_FAILURE() << bad;
    } catch (const EKeyBtnParameters& e) {
      EXPECT_STREQ(e.what(), "Invalid parameters string.") << bad;
    }
  }
  EXPECT_EQ(KeyBtnParametersToString({}),
            "borderup(0,0,0,0) borderdown(0,0,0,0) textpos(0,0,0,0) glyphpos(0,0,0,0) "
            "overlap(0,0) capfont(,0)");
}

// A six-frame image whose every column has its own colour: red the column, green the frame.
QImage ColumnImage() {
  // Six frames of 30 columns each. Pixel x = 31 is column 1 of frame 1, so red is 8 and green is
  // 40; the largest values, 232 and 200, still fit a colour byte.
  QImage image(180, 30, QImage::Format_RGB32);
  for (int x = 0; x < 180; ++x)
    for (int y = 0; y < 30; ++y)
      image.setPixel(x, y, qRgb(x % 30 * 8, x / 30 * 40, 100));
  return image;
}

// Row 15 lies in the middle of the height, away from the top and bottom borders.
int SourceColumn(const QImage& image, int x) {
  return qRed(image.pixel(x, 15)) / 8;
}

TEST(DrawKeyBitmap, SmoothCopiesTheEdgesAndStretchesTheMiddle) {
  QImage target(45, 30, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished before the target's pixels are
    // read.
    QPainter canvas(&target);
    DrawKeyBitmap(canvas, StringToKeyBtnParameters(KeyBitmaps[0].Parameters), 45, 30, 2,
                  ColumnImage());
  }
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(SourceColumn(target, x), x);
  // The frame is 30 wide and the target 45, so the right border comes from columns 25 to 29, an
  // offset of 15. Source columns 5 to 24 in between are spread over 35 target columns.
  for (int x = 40; x < 45; ++x)
    EXPECT_EQ(SourceColumn(target, x), x - 15);
  EXPECT_EQ(SourceColumn(target, 5), 5);
  EXPECT_EQ(SourceColumn(target, 39), 24);
  // Where exactly a column repeats depends on rounding, so the middle only has to keep its order.
  for (int x = 6; x < 40; ++x)
    EXPECT_GE(SourceColumn(target, x), SourceColumn(target, x - 1));
  EXPECT_EQ(qGreen(target.pixel(20, 15)), 80);  // frame 2
}

// Paints the key without showing it, on white, so that parts left unpainted stand out.
QImage Render(TKeyBtn& key) {
  QImage image(key.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  key.render(&image);
  return image;
}

TEST(KeyBtn, TheFrameFollowsDownSelectedAndType) {
  QImage frames = ColumnImage();
  // Selection overrides the type and gives frame 4, otherwise a normal key starts at 0 and a
  // control key at 2; being down adds 1. A control key held down is thus frame 3, with green 120.
  struct Case {
    bool down, selected;
    TKeyBtnType type;
    int frame;
  } cases[] = {
      {false, false, kbtNormal, 0}, {true, false, kbtNormal, 1}, {false, false, kbtControl, 2},
      {true, false, kbtControl, 3}, {false, true, kbtNormal, 4}, {false, true, kbtControl, 4},
      {true, true, kbtNormal, 5},   {true, true, kbtControl, 5},
  };
  for (const Case& c : cases) {
    TKeyBtn key(nullptr);
    key.resize(30, 30);
    key.SetShareBitmap(true);
    key.SetKeyBitmap(&frames);
    key.SetKeyType(c.type);
    key.SetSelected(c.selected);
    key.setDown(c.down);
    EXPECT_EQ(qGreen(Render(key).pixel(15, 15)), c.frame * 40) << c.down << c.selected << c.type;
  }
}

// The bounding box of the pixels of one colour.
QRect PixelsOf(const QImage& image, QColor color) {
  // Starts as a null rectangle, which uniting with a pixel turns into just that pixel. If no pixel
  // matches it stays null, which callers can test for.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(KeyBtn, ADisabledControlKeyWritesItsCaptionInTheButtonFaceColour) {
  TKeyBtn key(nullptr);
  key.resize(57, 33);
  QFont font = key.font();
  // Smoothed letter edges would be blends of two colours, and PixelsOf counts exact matches only.
  font.setStyleStrategy(QFont::NoAntialias);
  key.setFont(font);
  key.SetKeyType(kbtControl);
  key.SetKeyText("Caps");
  key.setEnabled(false);
  QRect caption = PixelsOf(Render(key), GetSysColor(COLOR_BTNFACE));
  ASSERT_FALSE(caption.isNull());
  EXPECT_GE(caption.left(), 4);  // R shrunk by the edge, plus 3
  EXPECT_GE(caption.top(), 4);
  EXPECT_LT(caption.left(), 8);
}

TEST(KeyBtn, CaptionAndImageSitWhereEachStylePutsThem) {
  QImage glyph(4, 4, QImage::Format_RGB32);
  glyph.fill(Qt::red);
  QImage smooth = LoadKeyBitmapResource("KEYCAPSMOOTH");
  ASSERT_EQ(smooth.size(), QSize(180, 30));
  // The image is 4 by 4, so without a key bitmap it starts at 32 - 3 - 4 = 25. With the bitmap it
  // ends at its glyph position: 26 - 4 = 22 across and 25 - 4 = 21 down.
  struct Case {
    bool bitmap, down;
    QRect glyph;
  } cases[] = {
      {false, false, {25, 25, 4, 4}},  // 3 inside R's bottom-right corner (32, 32)
      {false, true, {26, 26, 4, 4}},   // moved by (1, 1)
      {true, false, {22, 21, 4, 4}},   // ends at glyphpos (26, 25)
      {true, true, {23, 22, 4, 4}},    // ends at (27, 26)
  };
  for (const Case& c : cases) {
    TKeyBtn key(nullptr);
    key.resize(33, 33);
    if (c.bitmap) {
      key.SetParameters(KeyBitmaps[0].Parameters);
      key.SetKeyBitmap(&smooth);
    }
    key.SetKeyGlyph(&glyph);
    key.SetKeyData(u"x");
    key.setDown(c.down);
    EXPECT_EQ(PixelsOf(Render(key), Qt::red), c.glyph) << c.bitmap << c.down;
  }
}

TEST(KeyBtn, AKeyDrawsAmpersandsAsTheyAre) {
  TKeyBtn key(nullptr);
  key.resize(60, 33);
  key.SetKeyType(kbtControl);
  // Were the ampersand taken as a shortcut prefix, a lone one would draw nothing and both
  // renderings would be equal.
  key.SetKeyText("&");
  QImage withAmpersand = Render(key);
  key.SetKeyText("");
  EXPECT_NE(withAmpersand, Render(key));
}

TEST(KeyBtn, ASharedBitmapOutlivesTheKey) {
  QImage shared = ColumnImage();
  auto key = std::make_unique<TKeyBtn>(nullptr);
  // A sharing key keeps the caller's pointer and does not own the image, so it starts with none
  // and must leave the image intact when destroyed.
  key->SetShareBitmap(true);
  EXPECT_EQ(key->KeyBitmap(), nullptr);
  int changed = 0;
  key->OnKeyBitmapChanged = [&changed](QObject*) { ++changed; };
  key->SetKeyBitmap(&shared);
  EXPECT_EQ(key->KeyBitmap(), &shared);
  EXPECT_EQ(changed, 1);
  key.reset();
  EXPECT_EQ(shared.pixel(31, 0), qRgb(8, 40, 100));
  TKeyBtn owner(nullptr);
  owner.SetKeyBitmap(&shared);
  EXPECT_NE(owner.KeyBitmap(), &shared);  // a copy of its own
  // An owning key keeps an image object even after nullptr is set: the pointer stays valid and the
  // image it points to is null.
  owner.SetKeyBitmap(nullptr);
  EXPECT_TRUE(owner.KeyBitmap()->isNull());
}

}  // namespace
}  // namespace zt
