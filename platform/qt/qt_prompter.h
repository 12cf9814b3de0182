#pragma once

#include <memory>

#include "platform/prompter.h"

namespace zt {

// Shows each prompt in a modal QMessageBox that belongs to the program's window in front (see
// OwnerForNewWindow): its caption, icon and
// buttons, the text always as plain text. Needs the application object.
class QtPrompter : public Prompter {
 public:
  int Ask(const Prompt& prompt) override;
};

// Puts the Qt prompter in place of the host one in the current Platform; the main block
// calls it once the application object exists and there is a display.
void InstallQtPrompter();

}  // namespace zt
