#include "platform/prompter.h"

#include <cstdio>
#include <mutex>

#include "platform/paths.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

// `lock` guards both other fields. `set` tells a title that was set to empty from one that was
// never set.
struct TitleSlot {
  std::mutex lock;
  bool set = false;
  std::string title;
};

TitleSlot& Title() {
  // Built on first use, which C++ makes thread-safe, so the slot is ready even for a call made
  // during static initialization.
  static TitleSlot slot;
  return slot;
}

const char* ButtonName(TMsgDlgBtn b) {
  switch (b) {
    case mbYes:
      return "Yes";
    case mbNo:
      return "No";
    case mbOK:
      return "OK";
    case mbCancel:
      return "Cancel";
    case mbAbort:
      return "Abort";
    case mbRetry:
      return "Retry";
    case mbIgnore:
      return "Ignore";
    case mbAll:
      return "All";
    case mbNoToAll:
      return "No to All";
    case mbYesToAll:
      return "Yes to All";
    case mbHelp:
      return "Help";
  }
  return "?";
}

// Gives the modal result a button stands for. Help has none of its own and gives mrNone, as does a
// value outside the list.
int ResultOf(TMsgDlgBtn b) {
  switch (b) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    case mbHelp:
      return mrNone;
  }
  return mrNone;
}

// Without a display nobody can answer, so nothing waits: messages go to standard error
// and questions take their safe answer, saying so.
class ConsolePrompter : public Prompter {
 public:
  // Writes the whole prompt as one line. A Yes/No prompt with caption "Confirm" and text "Delete?"
  // gives "Confirm: Delete? [Yes/No] -> No (no display to ask)"; with a single button the part
  // from the bracket on is left out.
  int Ask(const Prompt& prompt) override {
    std::string line = prompt.caption.empty() ? prompt.text : prompt.caption + ": " + prompt.text;
    int answer = prompt.SafeAnswer();
    if (prompt.IsQuestion()) {
      std::string offered;
      // Goes by enumerator value, so the names come out in that order however the caller combined
      // the buttons.
      for (int b = mbYes; b <= mbYesToAll; ++b) {
        if (!prompt.buttons.Contains(static_cast<TMsgDlgBtn>(b))) continue;
        offered +=
            (offered.empty() ? "" : "/") + std::string(ButtonName(static_cast<TMsgDlgBtn>(b)));
      }
      const char* taken = "Cancel";
      // SafeAnswer returns a modal result, not a button, so the name is found by looking for the
      // button with that result.
      for (int b = mbYes; b <= mbYesToAll; ++b)
        if (ResultOf(static_cast<TMsgDlgBtn>(b)) == answer)
          taken = ButtonName(static_cast<TMsgDlgBtn>(b));
      line += " [" + offered + "] -> " + taken + " (no display to ask)";
    }
    line += "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return answer;
  }
};

TMsgDlgButtons ButtonsOfFlags(uint32_t flags) {
  // The mask leaves just the button-set bits, so icon bits in the same flags cannot upset the
  // match. Values without a case get a lone OK.
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return mbOK | mbCancel;
    case MB_ABORTRETRYIGNORE:
      return {mbAbort, mbRetry, mbIgnore};
    case MB_YESNOCANCEL:
      return {mbYes, mbNo, mbCancel};
    case MB_YESNO:
      return mbYes | mbNo;
    case MB_RETRYCANCEL:
      return mbRetry | mbCancel;
    default:
      return mbOK;
  }
}

PromptIcon IconOfFlags(uint32_t flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      return PromptIcon::Error;
    case MB_ICONQUESTION:
      return PromptIcon::Question;
    case MB_ICONEXCLAMATION:
      return PromptIcon::Warning;
    case MB_ICONASTERISK:
      return PromptIcon::Information;
    default:
      return PromptIcon::None;
  }
}

// Every question waits for a person: no registry group may hold its locks meanwhile.
int AskPerson(const Prompt& prompt) {
  InterruptRegistryGroups();
  return PlatformService<Prompter>().Ask(prompt);
}

}  // namespace

// One button leaves nothing to choose, so only two or more make a question.
bool Prompt::IsQuestion() const {
  int count = 0;
  for (int b = mbYes; b <= mbYesToAll; ++b)
    if (buttons.Contains(static_cast<TMsgDlgBtn>(b))) ++count;
  return count > 1;
}

// Takes the first button in `order` that the prompt offers: Yes/No/Cancel gives mrNo, OK/Cancel
// gives mrCancel and Abort/Retry/Ignore gives mrAbort. Changing the order changes what unattended
// runs answer.
int Prompt::SafeAnswer() const {
  // Refusing is safe; after that, whatever stops or skips the action.
  static const TMsgDlgBtn order[] = {mbNo, mbCancel, mbNoToAll, mbAbort, mbIgnore,
                                     mbOK, mbRetry,  mbYes,     mbAll,   mbYesToAll};
  for (TMsgDlgBtn b : order)
    if (buttons.Contains(b)) return ResultOf(b);
  // Reached when none of the listed buttons is offered, as with an empty set.
  return mrCancel;
}

std::unique_ptr<Prompter> Prompter::CreateHost(Platform&) {
  return std::make_unique<ConsolePrompter>();
}

void SetApplicationTitle(const std::string& title) {
  std::lock_guard<std::mutex> guard(Title().lock);
  Title().set = true;
  Title().title = title;
}

std::string ApplicationTitle() {
  {
    // The title is copied into the return value before the guard lets go, so a SetApplicationTitle
    // on another thread cannot change it halfway. The block ends the lock before the fallback
    // below is worked out.
    std::lock_guard<std::mutex> guard(Title().lock);
    if (Title().set) return Title().title;
  }
  // With no title set, the program's file name without its extension serves: "C:\ZT\APP.EXE" gives
  // "APP".
  return ChangeFileExt(ExtractFileName(ParamStr(0)), "");
}

void ShowMessage(const std::string& text) {
  Prompt p;
  p.kind = PromptKind::ShowMessage;
  p.text = text;
  p.caption = ApplicationTitle();
  p.buttons = mbOK;
  AskPerson(p);
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  Prompt p;
  p.kind = PromptKind::MessageDlg;
  p.text = text;
  p.dlgType = type;
  p.buttons = buttons;
  p.helpContext = helpContext;
  switch (type) {
    case mtWarning:
      p.caption = "Warning";
      p.icon = PromptIcon::Warning;
      break;
    case mtError:
      p.caption = "Error";
      p.icon = PromptIcon::Error;
      break;
    case mtInformation:
      p.caption = "Information";
      p.icon = PromptIcon::Information;
      break;
    case mtConfirmation:
      p.caption = "Confirm";
      p.icon = PromptIcon::Question;
      break;
    case mtCustom:
      p.caption = ApplicationTitle();
      break;
  }
  return AskPerson(p);
}

int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  Prompt p;
  p.kind = PromptKind::MessageBox;
  p.text = text;
  p.caption = caption;
  p.buttons = ButtonsOfFlags(flags);
  p.icon = IconOfFlags(flags);
  // The modal results and the Win32 IDs agree for every button a MessageBox can show.
  return AskPerson(p);
}

}  // namespace zt
