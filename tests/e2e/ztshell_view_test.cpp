// "-v" through the real program on a temporary prefix without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/package_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zip_writer.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

class ZtshellViewTest : public testing::Test {
 protected:
  // The run needs machine_ for its paths. That works although machine_ is declared last, because
  // members are built before the constructor's body starts. A failed run is reported but does not
  // stop the test.
  ZtshellViewTest() { EXPECT_EQ(Run({"-ra"}).exitCode, 0) << "the product and its associations"; }
  // Unlike a run with selectable settings, this one has no display in any test, so a viewer window
  // can never open and block the run.
  test::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), test::ProductBinary("ztshell"));
    return test::RunProgram(args, {{"ZENTYP_PREFIX", Prefix()},
                                   {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
                                   {"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"ZENTYP_WINVER", ""},
                                   {"ZENTYP_RIGHTS", ""}});
  }
  std::string Prefix() const { return machine_.Root() + "/prefix"; }
  // Every "ztp..." folder left in any temporary folder of the prefix.
  std::vector<std::string> TempFolders() const {
    // rfind with position 0 matches at the start of the name alone: a folder "ztp12" counts,
    // "my-ztp" does not, and neither does a file "ztp.inf". The walk needs an existing prefix,
    // which the constructor's run provides.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(Prefix()))
      if (entry.is_directory() && entry.path().filename().string().rfind("ztp", 0) == 0)
        left.push_back(entry.path().string());
    return left;
  }

  test::ScopedPlatform machine_;
};

// A viewer that could not be shown did not do the run's job: status 1.
TEST_F(ZtshellViewTest, APackageWithoutADisplayEndsCleanlyAndLeavesNoTemporaryFolder) {
  // The space checks that the name arrives as one argument and appears whole in the window title
  // expected below.
  const std::string package = machine_.Scratch("view me.ztp");
  // A small but complete package: the description lists k.ztx and the archive holds it. One member
  // is compressed and the other stored, so both ways of unpacking are used.
  test::ZipWriter()
      .Deflated("ztp.inf",
                test::PackageInfWriter().Info("Name", "Viewed", "").File("K", "k.ztx").Build())
      .Stored("k.ztx", test::ZtxWriter().Texts("K", "", "").Build())
      .WriteTo(package);
  auto result = Run({"-v", package});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // The title holds the package's name, so the run got as far as the viewer before the lack of a
  // display ended it.
  EXPECT_NE(result.err.find("View Package - view me.ztp - Zentyp"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("needs a display"), std::string::npos) << result.err;
  EXPECT_TRUE(TempFolders().empty());

  // A broken archive reaches the program's report, after its folder is gone.
  const std::string broken = machine_.Scratch("broken.ztp");
  // The text starts with the two letters of a zip signature, but no zip record follows.
  test::WriteHostFile(broken, "PK not really");
  result = Run({"-v", broken});
  EXPECT_NE(result.err.find("Not all files were successfully unzipped."), std::string::npos)
      << result.err;
  EXPECT_TRUE(TempFolders().empty());
}

TEST_F(ZtshellViewTest, ASourceFileShowsItsMessage) {
  const std::string source = machine_.Scratch("kbd.ztn");
  test::WriteHostFile(source, "store(&NAME) 'x'");
  auto result = Run({"-v", source});
  // The message is the whole job for a source file, so a missing display does not turn the status
  // into 1 as it does for a package.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("This is a keyboard source file."), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("needs a display"), std::string::npos) << "no window";
}

TEST_F(ZtshellViewTest, AFileOfAnotherTypeShowsNothingAndFails) {
  const std::string notes = machine_.Scratch("notes.txt");
  test::WriteHostFile(notes, "just text");
  auto result = Run({"-v", notes});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // Both streams are compared whole, not searched, so a single stray line fails the test. The exit
  // status is the one sign of the failure.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace zt
