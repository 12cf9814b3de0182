#pragma once

#include <QApplication>
#include <exception>

namespace zt {

// The program's application object. As with the VCL's, an exception that leaves an event
// handler does not end the program: the event dispatch catches it, shows its message in an
// error box and goes on with the next event. Windows come and go under Run, which ends the
// program when it returns, so closing the last window never quits it.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The error box of an exception: its message, with a full stop added as the VCL does,
  // captioned with the application title.
  static void ShowException(const std::exception& e);
};

}  // namespace zt
