#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace zt {

// The VCL's message dialog types and buttons.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};

// A set of buttons, written as `mbYes | mbNo` or `{mbYes, mbNo}`.
class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(TMsgDlgBtn button) : bits_(Bit(button)) {}
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons)
      bits_ |= Bit(b);
  }
  constexpr bool Contains(TMsgDlgBtn button) const { return (bits_ & Bit(button)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr TMsgDlgButtons operator|(TMsgDlgButtons other) const {
    TMsgDlgButtons r;
    r.bits_ = bits_ | other.bits_;
    return r;
  }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

 private:
  static constexpr uint32_t Bit(TMsgDlgBtn b) { return 1u << static_cast<unsigned>(b); }
  uint32_t bits_ = 0;
};

constexpr TMsgDlgButtons operator|(TMsgDlgBtn a, TMsgDlgBtn b) {
  return TMsgDlgButtons(a) | TMsgDlgButtons(b);
}

// Modal results (the VCL's values; the first seven equal the Win32 IDOK..IDNO).
enum : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

// MessageBox flags and results.
enum : uint32_t {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Which call asked.
enum class PromptKind { ShowMessage, MessageDlg, MessageBox };
enum class PromptIcon { None, Warning, Error, Information, Question };

// One message or question, whichever call made it.
struct Prompt {
  PromptKind kind = PromptKind::ShowMessage;
  std::string text;
  std::string caption;
  TMsgDlgType dlgType = mtCustom;  // MessageDlg only
  PromptIcon icon = PromptIcon::None;
  TMsgDlgButtons buttons = mbOK;  // MessageBox flags are given as the same buttons
  int helpContext = 0;

  // More than one button to choose from (Help does not count: it answers nothing).
  bool IsQuestion() const;
  // What a run that cannot ask takes: No where offered, else Cancel, else the least
  // committal button there is.
  int SafeAnswer() const;
};

// Every message and question of the program goes through this service: the host one
// prints to standard error (the Qt one, platform/qt/qt_prompter.h, shows dialogs), tests
// script it.
class Prompter : public Service {
 public:
  // Shows the prompt and returns its modal result (mrOk ... mrYesToAll).
  virtual int Ask(const Prompt& prompt) = 0;

  static std::unique_ptr<Prompter> CreateHost(Platform&);
};

// The application object's Title: the caption of ShowMessage and of mtCustom boxes. Until
// it is set, the program's file name without its extension, as the VCL does.
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

// The VCL's ShowMessage: the text in a box captioned with the application title, OK only.
void ShowMessage(const std::string& text);
// The VCL's MessageDlg: captioned by its type ("Warning", "Error", "Information",
// "Confirm"; mtCustom takes the application title); returns the modal result.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// Win32 MessageBox without an owner: returns IDOK, IDCANCEL, IDYES, IDNO, ...
int MessageBox(const std::string& text, const std::string& caption, uint32_t flags);

}  // namespace zt
