/*
 * Writes shortcuts through the platform layer, then checks both the bytes on the host and the
 * fields read back. A ScopedPlatform comes first in each test, because the special folders and
 * host paths are looked up on that machine. Failures are judged by the return value together with
 * GetLastError, which is read directly after the failing call.
 */
#include "platform/shortcuts.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(ShortcutsTest, RoundTripKeepsEveryField) {
  test::ScopedPlatform machine;
  std::string link = SpecialFolderPath(CSIDL_PROGRAMS) + "\\Greek Keyboard.lnk";
  ShortcutInfo info;
  info.Target = "C:\\Program Files\\Zentyp\\ztshell.exe";
  // Percent signs, quotes and a line break in one value test the escaping of a format that keeps
  // one field per line.
  info.Arguments = "-c \"%APPDATA%\\x\" 100%\r\nsecond line";
  info.WorkingDir = "C:\\Program Files\\Zentyp";
  info.Description = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC=a";
  info.IconFile = "C:\\Program Files\\Zentyp\\icon.ico";
  info.IconIndex = -3;
  ASSERT_TRUE(WriteShortcut(link, info));
  std::string text = test::ReadHostFile(HostPath(link));
  EXPECT_EQ(text.substr(0, 12), "[Shortcut]\r\n");
  // Escaping turns % into %25, CR into %0D and LF into %0A. A raw line break would end the field
  // early, and a raw % could not be told from an escape when reading.
  EXPECT_NE(text.find("Arguments=-c \"%25APPDATA%25\\x\" 100%25%0D%0Asecond line\r\n"),
            std::string::npos);

  ShortcutInfo back;
  ASSERT_TRUE(ReadShortcut(link, back));
  EXPECT_EQ(back.Target, info.Target);
  EXPECT_EQ(back.Arguments, info.Arguments);
  EXPECT_EQ(back.WorkingDir, info.WorkingDir);
  EXPECT_EQ(back.Description, info.Description);
  EXPECT_EQ(back.IconFile, info.IconFile);
  EXPECT_EQ(back.IconIndex, -3);
  EXPECT_TRUE(ShortcutExists(link));

  // Writing again replaces the shortcut.
  ShortcutInfo other;
  other.Target = "C:\\other.exe";
  ASSERT_TRUE(WriteShortcut(link, other));
  // The variable still holds the first shortcut's fields, so the empty Arguments and zero
  // IconIndex below prove that reading overwrites old values.
  ASSERT_TRUE(ReadShortcut(link, back));
  EXPECT_EQ(back.Target, "C:\\other.exe");
  EXPECT_EQ(back.Arguments, "");
  EXPECT_EQ(back.IconIndex, 0);
}

TEST(ShortcutsTest, FolderIsNotCreatedAndOtherFilesAreNoShortcuts) {
  test::ScopedPlatform machine;
  std::string folder = SpecialFolderPath(CSIDL_PROGRAMS) + "\\Zentyp";
  EXPECT_FALSE(WriteShortcut(folder + "\\a.lnk", ShortcutInfo{}));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(DirectoryExists(folder));

  EXPECT_FALSE(ShortcutExists(folder + "\\a.lnk"));
  // The Target line alone is not enough: without the [Shortcut] header the file is refused as
  // badly formatted.
  test::WriteHostFile(HostPath("C:\\plain.lnk"), "Target=C:\\x.exe\r\n");
  ShortcutInfo info;
  EXPECT_FALSE(ReadShortcut("C:\\plain.lnk", info));
  EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  EXPECT_FALSE(ShortcutExists("C:\\plain.lnk"));
}

TEST(ShortcutsTest, AllUsersMenuNeedsAnAdministratorOnNt) {
  PlatformConfig config;
  config.administrator = false;
  test::ScopedPlatform machine(config);
  ShortcutInfo info;
  info.Target = "C:\\x.exe";
  EXPECT_FALSE(WriteShortcut(SpecialFolderPath(CSIDL_COMMON_PROGRAMS) + "\\a.lnk", info));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The same info succeeds in the user's own menu, so the refusal above comes from the folder and
  // not from the contents.
  EXPECT_TRUE(WriteShortcut(SpecialFolderPath(CSIDL_PROGRAMS) + "\\a.lnk", info));
}

}  // namespace
}  // namespace zt
