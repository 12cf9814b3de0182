/*
 * Answers the program's prompts from a queue and keeps a copy of each one. Only questions use up
 * an answer; plain notices are acknowledged at once, so tests script just the decisions.
 */
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt::test {

ScriptedPrompter::~ScriptedPrompter() {
  if (!answers_.empty())
    ADD_FAILURE() << answers_.size() << " scripted answer(s) were never asked for";
}

int ScriptedPrompter::Ask(const Prompt& prompt) {
  prompts_.push_back(prompt);
  // A notice without an OK button gets the prompt's own SafeAnswer.
  if (!prompt.IsQuestion()) return prompt.buttons.Contains(mbOK) ? mrOk : prompt.SafeAnswer();
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question \"" << prompt.text << "\" (caption \"" << prompt.caption
                  << "\")";
    return mrCancel;
  }
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

ScriptedPrompter& ScriptedPrompter::Answer(int result) {
  answers_.push_back(result);
  return *this;
}

// Includes notices and unexpected questions, in the order they were asked.
std::vector<std::string> ScriptedPrompter::Texts() const {
  std::vector<std::string> texts;
  for (const Prompt& p : prompts_)
    texts.push_back(p.text);
  return texts;
}

ScriptedPrompter& InstallScriptedPrompter() {
  auto prompter = std::make_unique<ScriptedPrompter>();
  ScriptedPrompter& ref = *prompter;
  Platform::Current().Replace<Prompter>(std::move(prompter));
  return ref;
}

}  // namespace zt::test
