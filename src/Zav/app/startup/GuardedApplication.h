#pragma once
// The program's Qt application: an error that no handler of an event caught
// (a failed middleware call raises _com_error) is reported and the event is
// dropped, so that the event loop, and with it the session, carries on.
#include <QApplication>

#include <functional>

class CGuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  // Where such an error is written (the program's log once it exists; stderr before).
  void SetErrorReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const QString& text);

  std::function<void(const QString&)> m_reporter;
};
