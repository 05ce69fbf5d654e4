#pragma once
// The export plug-in's own progress window. Its export runs on a worker, so
// the window's thread is free meanwhile and other operations show the
// application's progress window: sharing that one, their start would clear
// the export's Cancel, their Cancel would stop the export and the export's
// end would hide their window. Every call that lets events through keeps
// this object alive until it returns, so the bridge holding it may end
// within such a call.
#include "Output/OutputServices.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <memory>

class CProgressWnd;

class CPluginProgressWindow : public IOutputProgress, public std::enable_shared_from_this<CPluginProgressWindow> {
 public:
  // owner: the window it is centred on (may be gone by then).
  explicit CPluginProgressWindow(HWND owner);
  ~CPluginProgressWindow() override;
  CPluginProgressWindow(const CPluginProgressWindow&) = delete;
  CPluginProgressWindow& operator=(const CPluginProgressWindow&) = delete;

  // Shows the window afresh (its Cancel not pressed); the window's thread.
  IOutputProgress* Show(const QString& caption);
  void Hide();
  // The window, once shown (for the tests).
  CProgressWnd* Window() const { return m_window.get(); }

  // ----- IOutputProgress -----
  bool IsCancelled() override;
  bool CancelPressed() const override;
  void SetTextAndPosition(const QString& text, int position) override;

 private:
  HWND m_owner;
  std::unique_ptr<CProgressWnd> m_window;
};
