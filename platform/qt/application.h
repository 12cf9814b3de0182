#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace zt {

// The program's application object. As with the VCL's, an exception that leaves an event
// handler does not end the program: the event dispatch catches it, shows its message in an
// error box and goes on with the next event. Windows come and go under Run, which ends the
// program when it returns, so closing the last window never quits it.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Runs `work` once, just before the first window of the run shows; a run that shows no
  // window never runs it.
  void SetBeforeFirstWindow(std::function<void()> work) { beforeFirstWindow_ = std::move(work); }

  // The error box of an exception: its message, with a full stop added as the VCL does,
  // captioned with the application title.
  static void ShowException(const std::exception& e);

 private:
  std::function<void()> beforeFirstWindow_;
};

}  // namespace zt
