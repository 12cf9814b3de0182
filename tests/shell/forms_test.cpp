// The dialogs of the form loader, on the offscreen platform: each test opens a window through
// its entry, acts on it as a person would once it is up, and checks what the entry returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/exceptions.h"
#include "core/product_urls.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "forms/controls.h"
#include "forms/help_hook.h"
#include "install/form_loader.h"
#include "platform/paths.h"
#include "platform/qt/application.h"
#include "platform/qt/web_browser.h"
#include "platform/registry/registry.h"
#include "shell/form_loader.h"
#include "shell/forms/icons.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

using test::As;
using test::Click;
using test::PressKey;
using test::WhenShown;
using test::WithDisplay;

// Gives each test its own platform with a display, a prompter that records message boxes and a
// launcher that records program starts. machine_ is declared first, so it is built before the
// other two are installed and outlives the destructor's body.
class FormsTest : public testing::Test {
 protected:
  FormsTest()
      : machine_(WithDisplay()),
        prompter_(test::InstallScriptedPrompter()),
        launcher_(test::InstallRecordingLauncher()) {
    ZTShellPath = "C:\\Zentyp\\ztshell.exe";
    ResetAdministratorCacheForTests();
  }
  // The administrator answer is cached outside the fixture, so it is reset on both sides of a
  // test; otherwise one test's answer could reach the next.
  ~FormsTest() override { ResetAdministratorCacheForTests(); }

  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_;
  test::RecordingLauncher& launcher_;
};

// Names that would change the text if anything took them as a format, markup or mnemonic.
const char* const kOddKeyboard = "Key %1 & <b>bold</b>";
const char* const kOddPackage = "Pack \"%0:s\" &&";

// Each case registers what to do in the window before calling the entry, because the entry returns
// only when the window has closed. What the checks need is copied out of the form while it is
// still up.
TEST_F(FormsTest, UninstallConfirmationShowsEachCaseWithNamesAsTheyAre) {
  struct Case {
    bool isProduct, isPackage, keyboardInPackage;
    std::string caption, question;
    bool fontsOffered;
  };
  const std::string k = kOddKeyboard, p = kOddPackage;
  const Case cases[] = {
      {true, true, true, "Uninstall Quenderwick Zentyp", "Uninstall Quenderwick Zentyp?", true},
      {false, false, true, "Uninstall keyboard '" + k + "'",
       "Uninstall Zentyp keyboard '" + k + "'?", false},
      {false, true, true, "Uninstall package '" + p + "'",
       "The keyboard '" + k + "' is a part of package '" + p + "'.\r\nUninstall entire package?",
       true},
      {false, true, false, "Uninstall package '" + p + "'", "Uninstall Zentyp package '" + p + "'?",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string caption, question, shown;
    bool fontsVisible = false, plain = false;
    WhenShown([&](TForm& form) {
      auto& f = As<TfrmUninstall>(form);
      caption = f.Caption();
      question = f.lblUninstall->Caption();
      // Caption() gives the text as the program set it, text() what the Qt label holds. The third
      // case needs both: its caption keeps "\r\n", while the label may hold no '\r'.
      shown = f.lblUninstall->text().toStdString();
      plain = f.lblUninstall->textFormat() == Qt::PlainText;
      fontsVisible = f.chkNoFonts->isVisible();
      f.cmdOK->click();
    });
    bool fonts = true;
    int result = c.isProduct ? ShowUninstallProductForm(nullptr, 6, true, fonts)
                             : ShowUninstallPackageForm(nullptr, c.isPackage, p, k,
                                                        c.keyboardInPackage, fonts);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(question, c.question);
    EXPECT_TRUE(plain);
    EXPECT_EQ(shown.find('\r'), std::string::npos) << "the label breaks the line on LF";
    EXPECT_EQ(fontsVisible, c.fontsOffered);
  }
  // The keyboard entry names only the keyboard.
  std::string caption;
  // This entry has no package argument, so its caption must match the plain keyboard case of the
  // table.
  WhenShown([&](TForm& form) {
    caption = form.Caption();
    As<TfrmUninstall>(form).cmdOK->click();
  });
  EXPECT_EQ(ShowUninstallKeyboardForm(nullptr, false, k), mrOk);
  EXPECT_EQ(caption, "Uninstall keyboard '" + k + "'");
}

// The box says that fonts stay, so the returned flag is its opposite: left ticked gives false,
// cleared gives true. Cancel returns the flag as well, as the third case shows.
TEST_F(FormsTest, FontsStayUnlessTheUserClearsTheBox) {
  struct Case {
    bool clear;
    const char* button;
    int result;
    bool uninstallFonts;
  };
  for (const Case c : {Case{false, "cmdOK", mrOk, false}, Case{true, "cmdOK", mrOk, true},
                       Case{true, "cmdCancel", mrCancel, true}}) {
    bool ticked = false;
    WhenShown([&](TForm& form) {
      auto& f = As<TfrmUninstall>(form);
      ticked = f.chkNoFonts->isChecked();
      if (c.clear) f.chkNoFonts->click();
      // The button is looked up by its object name, so the names in the table must match those the
      // form gives its buttons.
      form.findChild<QPushButton*>(c.button)->click();
    });
    // Starts as the opposite of the expected answer, so an entry that never wrote the flag would
    // fail. The first case expects false and starts with true.
    bool fonts = !c.uninstallFonts;
    EXPECT_EQ(ShowUninstallPackageForm(nullptr, true, "pkg", "kbd", false, fonts), c.result);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(fonts, c.uninstallFonts);
  }
  // The product's confirmation takes the icon it is given.
  bool hasIcon = false;
  WhenShown([&](TForm& form) {
    // Icons have no comparison of their own, so both are drawn at 32 pixels and the images
    // compared. The null check comes first because two empty images would also be equal.
    hasIcon = !form.windowIcon().isNull() &&
              form.windowIcon().pixmap(32).toImage() == ProgramIcon(6).pixmap(32).toImage();
    form.SetModalResult(mrOk);
  });
  bool fonts = true;
  EXPECT_EQ(ShowUninstallProductForm(nullptr, 6, true, fonts), mrOk);
  EXPECT_TRUE(hasIcon);
  EXPECT_FALSE(fonts);
}

// Four ways of closing are each tried with the box ticked and unticked. The result depends only on
// the way of closing, the flag only on the box.
TEST_F(FormsTest, AssociationQuestionReturnsTheCheckBoxWhateverClosesIt) {
  struct Case {
    std::function<void(TfrmRegist&)> close;
    int result;
  };
  const Case cases[] = {
      {[](TfrmRegist& f) { f.cmdYes->click(); }, mrYes},
      {[](TfrmRegist& f) { f.cmdNo->click(); }, mrNo},
      {[](TfrmRegist& f) { f.cmdCancel->click(); }, mrCancel},
      {[](TfrmRegist& f) { f.close(); }, mrCancel},
  };
  for (const Case& c : cases) {
    for (bool tick : {true, false}) {
      WhenShown([&](TForm& form) {
        auto& f = As<TfrmRegist>(form);
        // The box must start clear every time, even right after a round that ticked it; the click
        // below relies on that to end up ticked.
        EXPECT_FALSE(f.chkDontAsk->isChecked());
        if (tick) f.chkDontAsk->click();
        c.close(f);
      });
      // Set to the opposite of what is expected, so the check proves that the entry wrote it.
      bool dontAsk = !tick;
      EXPECT_EQ(ShowAssociateForm(nullptr, dontAsk), c.result);
      EXPECT_EQ(dontAsk, tick);
    }
  }
}

TEST_F(FormsTest, EscapeAndTheTitleBarCloseGiveCancel) {
  using Entry = std::function<int()>;
  // The entries take the least input they can: no handler, a page that was never written, no
  // keyboard or package. Closing must work in such windows too.
  const Entry entries[] = {
      [] { return ShowAboutForm(nullptr, {}); },
      [] { return ShowHTMLForm(nullptr, "Page", "C:\\none.htm", 7); },
      [] {
        bool d;
        return ShowAssociateForm(nullptr, d);
      },
      [] { return ShowUninstallKeyboardForm(nullptr, false, "kbd"); },
      [] { return ShowViewPackageForm(nullptr, nullptr, nullptr, 0, "C:\\k.ztx", ""); },
  };
  for (const Entry& entry : entries) {
    // Every entry is opened twice, once for each way of closing, since a window is finished after
    // its first close.
    WhenShown([](TForm& form) { test::PressEscape(form); });
    EXPECT_EQ(entry(), mrCancel);
    WhenShown([](TForm& form) { form.close(); });
    EXPECT_EQ(entry(), mrCancel);
  }
}

TEST_F(FormsTest, LicenceLinkOnlyWithAHandler) {
  // Starts as true so that the expected false can only come from the callback.
  bool visible = true;
  WhenShown([&](TForm& form) {
    visible = As<TfrmAbout>(form).lblLicence->isVisible();
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(ShowAboutForm(nullptr, {}), mrOk);
  EXPECT_FALSE(visible);

  QObject* sender = nullptr;
  QObject* shownForm = nullptr;
  WhenShown([&](TForm& form) {
    auto& f = As<TfrmAbout>(form);
    shownForm = &form;
    visible = f.lblLicence->isVisible();
    Click(f.lblLicence);
    f.cmdOK->click();
  });
  ShowAboutForm(nullptr, [&](QObject* s) { sender = s; });
  EXPECT_TRUE(visible);
  // The handler receives the form as its sender, not the label that was clicked.
  EXPECT_EQ(sender, shownForm);
}

TEST_F(FormsTest, AboutBoxShowsVersionAndOpensTheWebsite) {
  std::string version, website;
  WhenShown([&](TForm& form) {
    auto& f = As<TfrmAbout>(form);
    version = f.lblVersion->Caption();
    website = f.lblWebsite->Caption();
    // A double-click opens it once, as a single click does.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
      Click(f.lblWebsite, type);
    form.SetModalResult(mrOk);
  });
  ShowAboutForm(nullptr, {});
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the number open.
  EXPECT_EQ(version.rfind("Version ", 0), 0u) << version;
  EXPECT_EQ(website, SZentypWebsite);
  // The four events are what Qt sends for one double-click: press, release, double-click, release.
  // A handler that acted on both releases would start the browser twice.
  ASSERT_EQ(launcher_.starts.size(), 1u);
  // Only the last argument is compared, so the program that opens the address may differ.
  EXPECT_EQ(launcher_.starts[0].argv.back(), SZentypWebsite);
}

TEST_F(FormsTest, TitleDoubleClickTellsTheRightsAndAMissingProductReachesTheErrorBox) {
  // No product key: the exception leaves the handler and the event dispatch shows it.
  WhenShown([](TForm& form) {
    Click(As<TfrmAbout>(form).lblTitle, QEvent::MouseButtonDblClick);
    form.SetModalResult(mrOk);
  });
  ShowAboutForm(nullptr, {});
  ASSERT_EQ(prompter_.Prompts().size(), 1u);
  EXPECT_EQ(prompter_.Prompts()[0].kind, PromptKind::MessageBox);
  EXPECT_EQ(prompter_.Prompts()[0].icon, PromptIcon::Error);
  EXPECT_NE(prompter_.Prompts()[0].text.find("Please reinstall Zentyp."), std::string::npos);

  // Drops the error box of the first half, so that the full list compared at the end holds only
  // the second answer.
  prompter_.Clear();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Passing true creates the key when it is absent. With this key and the keyboard layouts key in
  // place, the same double-click names the user's rights instead of raising.
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true));
  WhenShown([](TForm& form) {
    Click(As<TfrmAbout>(form).lblTitle, QEvent::MouseButtonDblClick);
    form.SetModalResult(mrOk);
  });
  ShowAboutForm(nullptr, {});
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Administrator"});
}

// Both rounds share one platform, so the page written in the first must be deleted for the second.
// Caption and help context stay the same without the page; only the text becomes empty.
TEST_F(FormsTest, LicencePageIsShownAndAMissingOneLeavesTheWindowBlank) {
  for (bool present : {true, false}) {
    if (present)
      test::WriteHostFile(HostPath("C:\\Zentyp\\zlicence.htm"), "<p>Licence <b>terms</b></p>");
    else
      std::remove(HostPath("C:\\Zentyp\\zlicence.htm").c_str());
    std::string caption, text;
    int context = 0;
    WhenShown([&](TForm& form) {
      caption = form.Caption();
      context = form.HelpContext();
      // Plain text drops the tags, so "<p>Licence <b>terms</b></p>" reads back as "Licence terms"
      // only if the page was parsed as HTML.
      text = As<TfrmHTML>(form).web->toPlainText().toStdString();
      form.SetModalResult(mrOk);
    });
    ShowLicence(nullptr);
    EXPECT_EQ(caption, "Quenderwick Zentyp Licence Details");
    EXPECT_EQ(context, 1201);
    EXPECT_EQ(text, present ? "Licence terms" : "");
  }
}

TEST_F(FormsTest, F1OpensThePageOfTheWindowsHelpContext) {
  // The hook must exist before the window opens and stay alive while F1 is handled, so it is a
  // local of the whole test.
  THookHelpSystem hook("C:\\Zentyp\\zentyp.chm");
  WhenShown([](TForm& form) {
    // No control may have the focus on the offscreen platform; the form then gets the key itself.
    PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
    form.SetModalResult(mrOk);
  });
  bool d;
  ShowAssociateForm(nullptr, d);
  ASSERT_EQ(launcher_.starts.size(), 1u);
  const auto& argv = launcher_.starts[0].argv;
  // The window's help context, 1150, becomes the page name inside the help file that was given to
  // the hook.
  EXPECT_EQ(argv.back(), "mk:@MSITStore:C:\\Zentyp\\zentyp.chm::/context/1150.html");
}

TEST_F(FormsTest, ASetterThatRaisesFreesTheFormAndTheCallerGetsTheException) {
  QPointer<TForm> made;
  EXPECT_THROW(ShowLoadedForm<TfrmUninstall_Zentyp>(
                   nullptr,
                   [&](TfrmUninstall& f) {
                     // The address is kept before the throw. A QPointer turns null when its object
                     // is destroyed, so isNull() at the end shows that the form was freed.
                     made = &f;
                     throw Exception("bad name");
                   },
                   [](TfrmUninstall&) { ADD_FAILURE() << "outputs read after a failure"; }),
               Exception);
  EXPECT_TRUE(made.isNull());
}

// The display is taken away after the fixture has been set up, so only opening the window meets
// the change.
TEST_F(FormsTest, WithoutADisplayNoWindowIsShownAndTheAnswerIsCancel) {
  machine_->MutableConfig().hasDisplay = false;
  testing::internal::CaptureStderr();
  bool dontAsk = true;
  EXPECT_EQ(ShowAssociateForm(nullptr, dontAsk), mrCancel);
  // The flag went in as true and must come back false: the unticked box is read even though no
  // window was shown.
  EXPECT_FALSE(dontAsk);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("needs a display"), std::string::npos) << err;
  // One line break means that exactly one line was written to stderr.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

  // The caption named is the one the window would show, also where it is set when shown.
  testing::internal::CaptureStderr();
  // Here the caption depends on the keyboard's name, so the message can be right only if the
  // caption is worked out without showing the window.
  EXPECT_EQ(ShowUninstallKeyboardForm(nullptr, false, "Greek"), mrCancel);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the window \"Uninstall keyboard 'Greek'\" needs a display"),
            std::string::npos)
      << err;
}

// The order matters: the first call must come before RegisterFormLoader(), while the service still
// answers Cancel by itself and sets the fonts flag to false. After registration a call to the
// service opens the shell's own window.
TEST_F(FormsTest, TheShellRegistersItsWindowsForInstallCode) {
  testing::internal::CaptureStderr();
  bool fonts = true;
  EXPECT_EQ(PlatformService<FormLoader>().ShowUninstallProductForm(6, true, fonts), mrCancel);
  EXPECT_FALSE(fonts);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("needs a window"), std::string::npos);

  RegisterFormLoader();
  WhenShown([](TForm& form) { As<TfrmUninstall_Zentyp>(form).cmdOK->click(); });
  EXPECT_EQ(PlatformService<FormLoader>().ShowUninstallKeyboardForm(false, "kbd"), mrOk);
}

TEST_F(FormsTest, AnchoredControlsFollowTheResizedHtmlWindow) {
  TfrmHTML_Zentyp form(nullptr);
  ASSERT_EQ(form.size(), QSize(477, 317));
  form.show();
  form.resize(677, 417);
  QApplication::processEvents();
  // The window grew by 200 by 100, and the panel with it, from 461 by 265. It keeps 8 pixels at
  // the left, top and right: 677 - 16 = 661.
  EXPECT_EQ(form.panHTML->geometry(), QRect(8, 8, 661, 365));
  // The button keeps its distance to the bottom and its centre in proportion.
  EXPECT_EQ(form.cmdOK->geometry().top(), 384);
  EXPECT_EQ(form.cmdOK->size(), QSize(73, 25));
  // The centre was at 230 of 477, so at 677 it belongs at 230 * 677 / 477 = 326; one pixel is
  // allowed for rounding.
  EXPECT_NEAR(form.cmdOK->geometry().center().x(), 230 * 677 / 477, 1);
}

TEST_F(FormsTest, TheHtmlWindowKeepsItsButtonAndSomeOfThePageWhenShrunk) {
  TfrmHTML_Zentyp form(nullptr);
  form.show();
  form.resize(50, 50);
  QApplication::processEvents();
  // The request for 50 by 50 is held at the form's minimum, which has to leave room for the
  // button, at least 100 pixels of page and no overlap between them.
  EXPECT_EQ(form.size(), QSize(TfrmHTML::kMinWidth, TfrmHTML::kMinHeight));
  EXPECT_TRUE(form.rect().contains(form.cmdOK->geometry())) << "the OK button stays whole";
  EXPECT_GE(form.panHTML->height(), 100);
  EXPECT_LT(form.panHTML->geometry().bottom(), form.cmdOK->y());
}

// A long name wraps within the question's width, and the window grows to hold it, the check
// box and the buttons below it.
TEST_F(FormsTest, ALongNameGrowsTheUninstallConfirmationDownward) {
  std::string name;
  for (int i = 0; i < 12; ++i)
    name += "Very long package name & <b>part</b> " + std::to_string(i) + " ";
  name += std::string(80, 'W');  // one word wider than the window
  QSize size;
  QRect label, fonts, ok;
  int needed = 0;
  WhenShown([&](TForm& form) {
    auto& f = As<TfrmUninstall>(form);
    size = form.size();
    label = f.lblUninstall->geometry();
    fonts = f.chkNoFonts->geometry();
    ok = f.cmdOK->geometry();
    // Asks the label how high its wrapped text is at its actual width. This has to happen while
    // the form is up, and is compared with the real height afterwards.
    needed = f.lblUninstall->heightForWidth(label.width());
    f.cmdCancel->click();
  });
  bool fonts_ = true;
  ShowUninstallPackageForm(nullptr, true, name, "kbd", true, fonts_);
  EXPECT_EQ(size.width(), 377);
  EXPECT_GT(size.height(), 133);
  EXPECT_GE(label.height(), needed) << "the whole question shows";
  // 361 is the window's 377 less 16, so neither the long text nor the 80-letter word may widen the
  // label.
  EXPECT_EQ(label.width(), 361) << "it wraps within its width";
  // From here the checks go downward: the box starts below the label, the button below the box,
  // and the button ends within the window.
  EXPECT_GT(fonts.top(), label.bottom());
  EXPECT_GT(ok.top(), fonts.bottom());
  EXPECT_LE(ok.bottom(), size.height());
}

TEST_F(FormsTest, TheProgramIconStaysSharpAtTwiceTheScale) {
  QIcon icon = ProgramIcon(1);
  // 64 is the 32-pixel icon at twice the scale; without it Qt would have to enlarge a smaller
  // picture.
  for (QSize s : {QSize(16, 16), QSize(32, 32), QSize(64, 64)})
    EXPECT_TRUE(icon.availableSizes().contains(s)) << s.width();
  SetApplicationIcon();
  EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(64, 64)));
}

TEST_F(FormsTest, TheErrorBoxEndsTheMessageWithAFullStopAsTheVclDoes) {
  // A stop is added only where text is present and does not already end in one: "No file" gains
  // it, "Done." and the empty message stay as they are.
  for (auto [message, shown] : {std::pair{"No file", "No file."}, {"Done.", "Done."}, {"", ""}}) {
    TApplication::ShowException(Exception(message));
    // Stops the test here when no box came up, since back() on an empty list is undefined.
    ASSERT_FALSE(prompter_.Prompts().empty());
    EXPECT_EQ(prompter_.Prompts().back().text, shown);
    EXPECT_EQ(prompter_.Prompts().back().caption, ApplicationTitle());
  }
}

// The browser view: a local page with a local link, a web link and a remote image.
class WebBrowserTest : public FormsTest {
 protected:
  // The pages are written before Navigate() reads the first one. The handler collects external
  // links in external_, so the tests can see what would have gone to a browser.
  WebBrowserTest() {
    test::WriteHostFile(HostPath("C:\\Pages\\other.htm"), "<p>Other page</p>");
    test::WriteHostFile(
        HostPath("C:\\Pages\\page.htm"),
        "<p>Main <a href=\"other.htm\">other</a> <a "
        "href=\"https://example.invalid/x\">web</a> <img "
        "src=\"http://example.invalid/i.png\"><script>document.write('ran')</script></p>");
    web_.OnOpenExternal = [this](const std::string& url) { external_.push_back(url); };
    web_.Navigate("C:\\Pages\\page.htm");
  }

  TWebBrowser web_;
  std::vector<std::string> external_;
};

TEST_F(WebBrowserTest, ShowsALocalPageWithoutScriptsOrRemoteResources) {
  EXPECT_EQ(web_.LocationURL(), "C:\\Pages\\page.htm");
  const std::string text = web_.toPlainText().toStdString();
  EXPECT_NE(text.find("Main"), std::string::npos);
  // "ran" would appear if the script had been run or if its source were shown as text.
  EXPECT_EQ(text.find("ran"), std::string::npos) << text;
  EXPECT_EQ(web_.contextMenuPolicy(), Qt::NoContextMenu);
  // A page that cannot be found does not leave the old one standing: the address becomes
  // about:blank and the text goes.
  web_.Navigate("C:\\Pages\\missing.htm");
  EXPECT_EQ(web_.LocationURL(), "about:blank");
  EXPECT_TRUE(web_.toPlainText().isEmpty());
}

TEST_F(WebBrowserTest, PagesLoadOnlyRegularLocalFiles) {
  test::WriteHostFile(HostPath("C:\\Pages\\pic.png"), "png bytes");
  // Asks the document for a resource as it would while laying out a page. A relative name such as
  // pic.png is looked up beside the page now shown, in C:\Pages.
  auto load = [this](const char* url) {
    return web_.document()->resource(QTextDocument::ImageResource, QUrl(url));
  };
  EXPECT_EQ(load("pic.png").toByteArray(), "png bytes");
  // A device (or a pipe) named by a page is never opened, by the view nor by its document:
  // its read would not end.
  EXPECT_TRUE(load("file:///dev/zero").toByteArray().isEmpty());
  EXPECT_TRUE(load("http://example.invalid/i.png").toByteArray().isEmpty());
}

TEST_F(WebBrowserTest, ClickedLinksAreReportedAndCanBeCancelled) {
  std::vector<std::string> reported;
  bool cancel = true;
  // Called before anything is followed, with the full address; what it leaves in the flag decides
  // whether the view goes on.
  web_.OnBeforeNavigate2 = [&](const std::string& url, bool& c) {
    reported.push_back(url);
    c = cancel;
  };
  // Emitting the signal stands in for a mouse click on the link, so the test does not depend on
  // where the text is laid out.
  emit web_.anchorClicked(QUrl("other.htm"));
  emit web_.anchorClicked(QUrl("https://example.invalid/x"));
  // The relative link is reported as a full path, the web link unchanged. As both were cancelled,
  // the page stays and nothing goes out.
  EXPECT_EQ(reported,
            (std::vector<std::string>{"C:\\Pages\\other.htm", "https://example.invalid/x"}));
  EXPECT_EQ(web_.LocationURL(), "C:\\Pages\\page.htm");
  EXPECT_TRUE(external_.empty());

  // With the same links let through, the web link goes to OnOpenExternal and the local one
  // replaces the page.
  cancel = false;
  emit web_.anchorClicked(QUrl("https://example.invalid/x"));
  emit web_.anchorClicked(QUrl("other.htm"));
  EXPECT_EQ(external_, std::vector<std::string>{"https://example.invalid/x"});
  EXPECT_EQ(web_.LocationURL(), "C:\\Pages\\other.htm");
  EXPECT_EQ(web_.toPlainText().toStdString(), "Other page");
}

TEST_F(FormsTest, HtmlWindowFollowsLocalLinksAndSendsWebLinksToTheBrowser) {
  test::WriteHostFile(HostPath("C:\\Pages\\a.htm"),
                      "<a href=\"b.htm\">b</a> <a href=\"mailto:x@example.invalid\">m</a>");
  test::WriteHostFile(HostPath("C:\\Pages\\b.htm"), "Page B");
  std::string after;
  WhenShown([&](TForm& form) {
    TWebBrowser* web = As<TfrmHTML>(form).web;
    emit web->anchorClicked(QUrl("b.htm"));
    // Read straight after the signal, so the view must have loaded the page by the time the
    // handler returns.
    after = web->toPlainText().toStdString();
    emit web->anchorClicked(QUrl("mailto:x@example.invalid"));
    form.SetModalResult(mrOk);
  });
  ShowHTMLForm(nullptr, "Pages", "C:\\Pages\\a.htm", 5);
  EXPECT_EQ(after, "Page B");
  // One start only: the local link stayed in the window, and the mail link, though not a web
  // address, went to the launcher.
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv.back(), "mailto:x@example.invalid");
}

// A window made without an owner (as the install code makes every window) is one of its own
// only when no other window is up; opened over another, it is a dialog transient for that one.
TEST(OwnedWindows, AWindowWithoutOwnerBelongsToTheWindowThatIsUp) {
  test::ScopedPlatform machine(test::WithDisplay());
  struct Seen {
    // Qt::Widget is neither of the types expected below, so a callback that never ran would fail
    // the checks.
    Qt::WindowType type = Qt::Widget;
    QWindow* transientFor = nullptr;
  };
  auto showAndSee = [] {
    Seen seen;
    TForm form(nullptr);
    test::WhenShown([&seen](TForm& f) {
      seen.type = f.windowType();
      // A widget has a window handle only once its native window exists, so this is read while the
      // form is shown.
      seen.transientFor = f.windowHandle()->transientParent();
      f.SetModalResult(mrCancel);
    });
    form.ShowModal();
    return seen;
  };
  // Has to run before the main window is shown, while no other window is up that could become the
  // owner.
  Seen alone = showAndSee();
  EXPECT_EQ(alone.type, Qt::Window);
  EXPECT_EQ(alone.transientFor, nullptr);

  TForm main(nullptr);
  main.SetMinimizeButton(true);
  main.Show();
  // Lets the main window finish coming up, so that the next form finds it.
  QApplication::processEvents();
  Seen owned = showAndSee();
  EXPECT_EQ(owned.type, Qt::Dialog);
  // The second form was also made with a null owner, so this link can come only from the window
  // that was already up.
  EXPECT_EQ(owned.transientFor, main.windowHandle());
  main.Close();
}

}  // namespace
}  // namespace zt
