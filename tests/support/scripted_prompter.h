#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace zt::test {

// A prompter for tests: records every prompt and answers questions from a script. A
// question with no scripted answer fails the test and answers Cancel; plain messages (one
// button) need no script. Answers left over when it goes fail the test too.
class ScriptedPrompter : public Prompter {
 public:
  ~ScriptedPrompter() override;

  int Ask(const Prompt& prompt) override;

  // Queues the answer (mrYes, mrNo, ... or IDYES, ...) to the next question.
  ScriptedPrompter& Answer(int result);
  size_t PendingAnswers() const { return answers_.size(); }

  const std::vector<Prompt>& Prompts() const { return prompts_; }
  // The texts of all prompts so far, in order.
  std::vector<std::string> Texts() const;
  void Clear() { prompts_.clear(); }

 private:
  std::deque<int> answers_;
  std::vector<Prompt> prompts_;
};

// Puts a new ScriptedPrompter into the current Platform and returns it; it lives as long
// as that Platform or until replaced.
ScriptedPrompter& InstallScriptedPrompter();

}  // namespace zt::test
