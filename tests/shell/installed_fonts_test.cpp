/*
 * Exercises font loading through Qt: first single files with their error codes, then the
 * registered fonts, loaded once just before the first window shows. Each test builds its machine,
 * installs the Qt font functions and writes generated fonts to disk. Qt's font list belongs to the
 * whole process, so each test removes the font it loaded.
 */
#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QWidget>

#include "core/registry_layout.h"
#include "install/font_registrations.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_fonts.h"
#include "platform/registry/registry.h"
#include "tests/support/font_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

std::string Font(const std::string& family) {
  return test::FontWriter().Names(family, "Regular", family + " Regular").Build();
}

TEST(InstalledFonts, QtLoadsTheFontsOrSaysWhyNot) {
  test::ScopedPlatform machine;
  InstallQtFontResources();
  test::WriteHostFile(HostPath("C:\\f\\zqfirst.ttf"), Font("Zqfirst"));
  test::WriteHostFile(HostPath("C:\\f\\broken.ttf"), "not a font at all");
  EXPECT_EQ(AddFontResource("C:\\f\\zqfirst.ttf"), 1);
  EXPECT_TRUE(QFontDatabase::families().contains("Zqfirst"));
  EXPECT_EQ(AddFontResource("C:\\f\\broken.ttf"), 0);
  // The last error is read straight after the failing call, before the next call can replace it.
  EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  EXPECT_EQ(AddFontResource("C:\\f\\missing.ttf"), 0);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveFontResource("C:\\f\\zqfirst.ttf"));
  EXPECT_FALSE(QFontDatabase::families().contains("Zqfirst"));
}

TEST(InstalledFonts, AreLoadedOnceBeforeTheFirstWindowShows) {
  test::ScopedPlatform machine;
  InstallQtFontResources();
  test::WriteHostFile(HostPath("C:\\WINDOWS\\Fonts\\zqsecond.ttf"), Font("Zqsecond"));
  test::WriteHostFile(HostPath("C:\\elsewhere\\zqthird.ttf"), Font("Zqthird"));
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_FontsNT, false));
    reg.WriteString("Zqsecond Regular (TrueType)", "zqsecond.ttf");
    // This font exists and is registered by its full path, so its absence later is due to its
    // folder and not to a missing file.
    reg.WriteString("Zqthird Regular (TrueType)", "C:\\elsewhere\\zqthird.ttf");
  }
  // The cast is unchecked and relies on the test program having created a TApplication.
  auto* app = static_cast<TApplication*>(qApp);
  int runs = 0;
  app->SetBeforeFirstWindow([&] {
    ++runs;
    LoadInstalledFonts();
  });
  QWidget window;
  QWidget child(&window);
  EXPECT_EQ(runs, 0) << "made, not shown";
  window.show();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(QFontDatabase::families().contains("Zqsecond"));
  EXPECT_FALSE(QFontDatabase::families().contains("Zqthird")) << "only the Fonts folder's files";
  QWidget second;
  second.show();
  // A second window must not run the hook again.
  EXPECT_EQ(runs, 1);
  RemoveFontResource("C:\\WINDOWS\\Fonts\\zqsecond.ttf");
}

}  // namespace
}  // namespace zt
