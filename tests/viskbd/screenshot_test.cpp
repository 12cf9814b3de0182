// One picture of the window in each key-cap style, before the first update and after one
// that brings a file with texts, images and the extra keys: it has its size, drew something,
// shows its texts whole or elided with their tooltips, and its keys' texts holding "&" and
// markup as they are. With ZT_SCREENSHOT_DIR set, the pictures are saved there as PNG files
// to be looked at (run under a real X server for the real fonts).
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <cstdlib>
#include <set>

#include "tests/support/zvk_writer.h"
#include "tests/support_qt/texts_shown.h"
#include "tests/viskbd/window_fixture.h"

namespace zt {
namespace {

std::string KeyImageBytes() {
  QImage image(12, 12, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setBrush(Qt::darkGreen);
  painter.drawEllipse(1, 1, 9, 9);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

class Screenshots : public test::WindowTest {};

TEST_F(Screenshots, EachStyleOpensAtItsSizeAndDraws) {
  Activate("1", "Long & <b>marked</b> keyboard",
           WriteZvk("long", test::ZvkWriter()
                                .Flags(0x01 | 0x02 | 0x08)
                                .AnsiFont("Arial", 14, 0)
                                .Key(0, 0, 0x41, u"\u00e5")
                                .Key(0, 0, 0x42, u"&")
                                .Key(0, 0, 0x43, u"<b>")
                                .Key(0, 0, 0x44, u"longer text")
                                .Key(0, 0, 0x45, u"", KeyImageBytes())
                                .Key(0, 0, 0x51, u"\u0439")
                                .Key(0, 0, 0xE2, u"|")
                                .Build()));
  const char* dir = std::getenv("ZT_SCREENSHOT_DIR");
  struct Shot {
    const char* name;
    int keyCapItem;
    bool updated;
    QSize size;
  } shots[] = {
      {"viskbd_standard", 0, false, {464, 161}},
      {"viskbd_standard_updated", 0, true, {464, 161}},
      {"viskbd_smooth", 1, false, {435, 150}},
      {"viskbd_smooth_updated", 1, true, {435, 150}},
  };
  for (const Shot& s : shots) {
    auto form = Open();
    form->mnuPopupPopup();
    form->cmdKeyCaps->actions()[s.keyCapItem]->trigger();
    if (s.updated) form->WndProc(update_, 1, 0x04070407);
    form->show();
    QImage image = form->grab().toImage();
    EXPECT_EQ(image.size() / image.devicePixelRatio(), s.size) << s.name;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3)
        colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 4u) << s.name;
    test::ExpectTextsShown(*form, s.name);
    if (s.updated) {
      // Key texts are drawn as they are, never as a mnemonic or markup.
      EXPECT_EQ(DataOf(*form, 0x42), u"&") << s.name;
      EXPECT_EQ(DataOf(*form, 0x43), u"<b>") << s.name;
    }
    if (dir) image.save(QString::fromUtf8(dir) + "/" + s.name + ".png");
    form->close();
  }
}

}  // namespace
}  // namespace zt
