/*
 * Runs Qt's event dispatch inside two handlers that pass their text to one report function, which
 * writes to stderr while no reporter is set.
 */
#include "app/startup/GuardedApplication.h"

#include "platform/com/ComError.h"

#include <iostream>

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const _com_error& error) {
    Report(QStringLiteral("Unhandled COM Error: ") + QString::fromStdU16String(error.ErrorMessage().str()));
  } catch (const std::exception& error) {
    Report(QStringLiteral("Unhandled error: ") + QString::fromLocal8Bit(error.what()));
  }
  // Reached only after a caught error.
  return false;
}

void CGuardedApplication::Report(const QString& text) {
  if (m_reporter) m_reporter(text);
  else std::cerr << "Zav: " << text.toStdString() << '\n';
}
