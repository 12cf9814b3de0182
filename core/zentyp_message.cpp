/*
 * Shows a warning text and discards the box's answer.
 */
#include "core/zentyp_message.h"

#include "platform/prompter.h"

namespace zt {

void ShowZentypMessage(const std::string& text) {
  MessageBox(text, SZentypMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace zt
