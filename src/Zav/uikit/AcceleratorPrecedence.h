#pragma once
// A window's accelerator goes before a menu title's mnemonic on the same key
// (Alt+N names both a command and the title "&Nutzungsinformationen"): while
// the command can run, the key runs it; otherwise the key is left to the
// menu bar as usual.
#include "uikit/WinDefs.h"

#include <QKeyCombination>
#include <QObject>

#include <map>

class QWidget;

namespace zui {

class CommandRouter;

class AcceleratorPrecedence : public QObject {
 public:
  // Watches the keys typed into window (installed on the application); the
  // router says whether a command can run and runs it, and owns the watcher.
  AcceleratorPrecedence(QWidget* window, CommandRouter* router);
  ~AcceleratorPrecedence() override;
  void add(QKeyCombination key, UINT id) { m_keys[key.toCombined()] = id; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_window;
  CommandRouter* m_router;
  std::map<int, UINT> m_keys;
};

} // namespace zui
