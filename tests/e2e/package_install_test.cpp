// Packages installed by the real program on a temporary prefix, read back with ztreg and from
// the prefix's files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/font_writer.h"
#include "tests/support/package_archive_writer.h"
#include "tests/support/prefix_state.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"
#include "tests/support/zvk_writer.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// These three paths are relative to the prefix and end in a slash, so a name can be appended
// directly. The same strings serve Exists, which puts the prefix in front, and the comparison with
// Snapshot's keys, which are relative too.
const std::string kPackageFolder =
    "drive_c/Documents and Settings/All Users/Application Data/Quenderwick/Zentyp/Keyboard/"
    "_Package/";
const std::string kPrograms = "drive_c/Documents and Settings/All Users/Start Menu/Programs/";
const std::string kFonts = "drive_c/WINDOWS/Fonts/";

// Each test gets its own prefix, registered by "-ra" in the constructor. Successive Shell and
// Export calls share state only through that prefix on disk, so an export shows what earlier runs
// stored.
class PackageInstallTest : public testing::Test {
 protected:
  PackageInstallTest() : prefix_(machine_.Root() + "/prefix") {
    EXPECT_EQ(Shell({"-ra"}).exitCode, 0);
    // The user's temporary folder: the programs of the prefix run as the host's user.
    for (const auto& e : fs::directory_iterator(prefix_ + "/drive_c/Documents and Settings"))
      if (e.path().filename() != "All Users" && fs::exists(e.path() / "Local Settings/Temp"))
        temp_ = (e.path() / "Local Settings/Temp").string();
    // Later checks call fs::is_empty(temp_), which throws for a path that does not exist, so a
    // folder that was not found is reported here first.
    EXPECT_FALSE(temp_.empty());
  }
  test::ProgramResult Shell(std::vector<std::string> args) {
    args.insert(args.begin(), test::ProductBinary("ztshell"));
    return test::RunProgram(args, {{"ZENTYP_PREFIX", prefix_},
                                   {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
                                   {"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"ZENTYP_WINVER", ""},
                                   {"ZENTYP_RIGHTS", ""}});
  }
  std::string Export(const std::string& key) {
    return test::RunProgram({test::ProductBinary("ztreg"), "export", key},
                            {{"ZENTYP_PREFIX", prefix_}})
        .out;
  }
  bool Exists(const std::string& inPrefix) { return fs::exists(prefix_ + "/" + inPrefix); }
  // Every file of the prefix with its size and time, to see what a run wrote.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(prefix_)) {
      // is_directory() follows links, so without the second condition a link to a folder would be
      // skipped as if it were a folder, and a package that created one would go unnoticed.
      if (e.is_directory() && !e.is_symlink()) continue;
      struct stat st;
      // lstat describes a link itself, not its target, so replacing or adding a link changes the
      // stamp.
      lstat(e.path().c_str(), &st);
      files[fs::relative(e.path(), prefix_).string()] = std::to_string(st.st_size) + "@" +
                                                        std::to_string(st.st_mtim.tv_nsec) + "." +
                                                        std::to_string(st.st_mtim.tv_sec);
    }
    return files;
  }
  // A package with a keyboard, its visual keyboard, a readme, Start Menu items and a font.
  test::PackageArchiveWriter FullPackage() {
    test::PackageArchiveWriter p;
    // The descriptive name differs from the archive's file name, so the checks can tell which one
    // ends up in the registry, the folder and the menu link.
    p.inf.Info("name", "Greek package", "")
        .StartMenu("Greek", true, true)
        .StartMenuEntry("Read me", "readme.htm", "");
    p.Add("Greek.ztx", test::ZtxWriter().Texts("Greek", "(c)", "").LanguageID(0x0408).Build())
        .Add("Greek.zvk", test::ZvkWriter().AssociatedKeyboard("Greek").Build())
        .Add("readme.htm", "<p>Greek</p>")
        .Add("zqgreek.ttf",
             test::FontWriter().Names("Zqgreek", "Regular", "Zqgreek Regular").Build());
    return p;
  }
  // The name is the archive's file name without its extension: it names the package folder and
  // registry keys, while the description and menu stay the same for every archive of FullPackage.
  void ExpectFullPackageInstalled(const std::string& name) {
    const std::string machine = Export("HKLM");
    // The closing bracket makes the match exact: a key for "GreekZip" does not satisfy a search
    // for "Greek]".
    EXPECT_NE(machine.find("Installed Packages\\" + name + "]"), std::string::npos) << machine;
    EXPECT_NE(machine.find("\"package description\"=\"Greek package\""), std::string::npos);
    EXPECT_NE(machine.find("\"package name\"=\"" + name + "\""), std::string::npos);
    // An export doubles backslashes inside values but not in key names, hence four in this literal
    // and two in the key searches.
    EXPECT_NE(machine.find("_Package\\\\" + name + "\\\\Greek.zvk\""), std::string::npos);
    EXPECT_NE(machine.find("\"Zqgreek Regular (TrueType)\"=\"zqgreek.ttf\""), std::string::npos);
    EXPECT_NE(machine.find("Uninstall\\Zentyp Package " + name + "]"), std::string::npos);
    for (const char* file :
         {"ztp.inf", "Greek.ztx", "Greek.zvk", "readme.htm", "zqgreek.ttf", "fonts.inf"})
      EXPECT_TRUE(Exists(kPackageFolder + name + "/" + file)) << file;
    const std::string links = kPrograms + "Quenderwick Zentyp/Greek/";
    EXPECT_TRUE(Exists(links + "Read me.lnk"));
    EXPECT_TRUE(Exists(links + "Uninstall Greek package.lnk"));
    EXPECT_TRUE(Exists(kFonts + "zqgreek.ttf"));
    EXPECT_TRUE(fs::is_empty(temp_)) << "no temporary folder is left";
  }

  test::ScopedPlatform machine_;
  std::string prefix_;
  std::string temp_;
};

TEST_F(PackageInstallTest, APackageOfTheArchiveWriterInstallsSilently) {
  const std::string file = machine_.Scratch("Greek.ztp");
  FullPackage().WriteTo(file);
  auto result = Shell({"-i", file, "-s"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ExpectFullPackageInstalled("Greek");
}

// Zipping from the parent folder puts "GreekZip/" in front of each entry, so this covers an
// archive whose files are not at its top level.
TEST_F(PackageInstallTest, APackageMadeByZipInstallsAlike) {
  // "zip -r" stores the folder, then the files below it with their modes and times.
  const std::string folder = machine_.Scratch("made/GreekZip");
  FullPackage().WriteFolder(folder);
  const std::string archive = machine_.Scratch("GreekZip.ztp");
  auto zipped = test::RunProgram(
      {"/bin/sh", "-c",
       "cd \"" + machine_.Scratch("made") + "\" && zip -q -r \"" + archive + "\" GreekZip"});
  // Stops here when zip fails or is absent, since the install checks would then say nothing about
  // the program.
  ASSERT_EQ(zipped.exitCode, 0) << zipped.err;
  auto result = Shell({"-i", archive, "-s"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ExpectFullPackageInstalled("GreekZip");
}

TEST_F(PackageInstallTest, NamesWithASecondExtensionAreRefusedBeforeAnythingIsWritten) {
  const std::string unusable =
      " has a name that Zentyp cannot use.  Rename the file and install "
      "it again.";
  // The first "-i" of any file records the keyboard root before an installer runs; an
  // installed keyboard has done that here, and stays as it is.
  const std::string other = machine_.Scratch("Other.ztx");
  test::WriteHostFile(other, test::ZtxWriter().Texts("Other", "(c)", "").Build());
  ASSERT_EQ(Shell({"-i", other, "-s"}).exitCode, 0);
  const std::string package = machine_.Scratch("dbl.ztx.ztp");
  FullPackage().WriteTo(package);
  const std::string keyboard = machine_.Scratch("kbd.ztp.ztx");
  test::WriteHostFile(keyboard, test::ZtxWriter().Texts("Kbd", "(c)", "").Build());
  const struct Case {
    std::string file;
    std::string message;
  } cases[] = {{package, "The package file dbl.ztx.ztp" + unusable},
               {keyboard, "The keyboard file kbd.ztp.ztx" + unusable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const test::PrefixState before = test::ReadPrefixState(prefix_);
    const auto result = Shell({"-i", c.file, "-s"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(test::Differences(before, test::ReadPrefixState(prefix_)), "");
  }
}

TEST_F(PackageInstallTest, HostilePackagesWriteNothingOutsideTheirFolders) {
  const std::string planted = machine_.Scratch("planted");
  // Seven steps up from "Programs/Quenderwick Zentyp", which lies six levels below the prefix,
  // lead to the folder holding the prefix. A followed path would therefore create Root()/Evil,
  // which the last check looks for.
  const std::string escape = "..\\..\\..\\..\\..\\..\\..\\Evil";
  std::vector<std::pair<std::string, test::ZipWriter>> packages;
  {
    test::PackageArchiveWriter p;
    p.inf.Info("name", escape, "")
        .StartMenu(escape, true, true)
        .StartMenuEntry(escape, "x.exe", "");
    p.Add("readme.htm", "r");
    packages.emplace_back("menupath", p.Zip());
  }
  {
    test::PackageArchiveWriter p;
    p.inf.Info("name", escape, "")
        .StartMenu("Hostile", true, true)
        .StartMenuEntry(escape, "x.exe", "")
        .StartMenuEntry("C:\\Evil", "x.exe", "")
        .StartMenuEntry("a:b", "x.exe", "")
        .Package("ExecuteProgram", "x; touch " + planted);
    // The readme gives the package an ordinary file beside its unusual entries.
    p.Add("readme.htm", "r");
    packages.emplace_back("entries", p.Zip());
  }
  {
    test::PackageArchiveWriter p;
    // Here the command names a shell outright, whereas the "entries" package relies on its
    // semicolon being interpreted by one.
    p.inf.Info("name", "Shell", "").Package("ExecuteProgram", "sh -c \"touch " + planted + "\"");
    p.Add("readme.htm", "r");
    packages.emplace_back("shell", p.Zip());
  }
  {
    test::ZipWriter bomb;
    // 300 << 20 is 314,572,800 zero bytes, which compress to a small archive.
    bomb.Stored("ztp.inf", "[Package]\r\nVersion=6.0\r\n")
        .Add({.name = "bomb", .zeros = 300 << 20});
    packages.emplace_back("bomb", bomb);
  }
  {
    test::ZipWriter names;
    names.Stored("ztp.inf", "[Package]\r\nVersion=6.0\r\n[Files]\r\n0=\"r\",\"readme.htm\",0\r\n")
        .Stored("readme.htm", "r")
        .Stored("../../../../../../Evil.txt", "climbing")
        .Add({.name = "link", .data = "/etc/passwd", .unixMode = 0120777});
    packages.emplace_back("names", names);
  }
  // The exit code is not checked; each package is judged by the files it leaves and by its
  // messages.
  for (auto& [name, archive] : packages) {
    SCOPED_TRACE(name);
    const std::string file = machine_.Scratch(name + ".ztp");
    archive.WriteTo(file);
    const auto before = Snapshot();
    auto result = Shell({"-i", file, "-s"});
    for (const auto& [path, stamp] : Snapshot()) {
      auto it = before.find(path);
      // Only paths that are new or whose stamp changed go on to the check of permitted places.
      if (it != before.end() && it->second == stamp) continue;
      // rfind with position 0 can match only at the start, so each test means "begins with". The
      // package folder must be this package's own.
      const bool allowed = path.rfind(kPackageFolder + name + "/", 0) == 0 ||
                           path.rfind(kPrograms + "Quenderwick Zentyp/Hostile/", 0) == 0 ||
                           path.rfind(kFonts, 0) == 0 || path.rfind("registry.db", 0) == 0;
      EXPECT_TRUE(allowed) << path << " written by " << name << ": " << result.err;
    }
    EXPECT_FALSE(fs::exists(planted));
    EXPECT_TRUE(fs::is_empty(temp_));
    if (name == "bomb") {
      EXPECT_NE(result.err.find("Not all files were successfully unzipped."), std::string::npos)
          << result.err;
    }
    if (name == "entries" || name == "shell") {
      EXPECT_NE(result.err.find("Unable to execute program - "), std::string::npos) << result.err;
    }
  }
  // Snapshot sees only the prefix, so these two look beside it. Six steps up from the temporary
  // folder, five levels below the prefix, would give Root()/Evil.txt; from a folder inside it they
  // would end in the prefix, where the comparison catches the file.
  EXPECT_FALSE(fs::exists(machine_.Root() + "/Evil.txt"));
  EXPECT_FALSE(fs::exists(machine_.Root() + "/Evil"));
}

}  // namespace
}  // namespace zt
