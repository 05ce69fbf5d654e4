#pragma once
// The monitoring half of the document's host: the document's close check
// and its new-folder command reach the station's window through it. The
// main view derives from it and names the window; a window that has closed
// counts as gone, so the main frame's close does not wait for it.
#include "Document/DocumentHost.h"

class CFrameWndNevo;

class CNevoDocumentHost : public IDocumentHost {
 public:
  bool HasNevoConnection() override;
  std::vector<QString> NevoAblageNames() override;
  void CreateNevoAblage(const QString& name) override;
  QWidget* GetNevoFrame() override;
  bool AskNevoClose(bool& asked) override;
  bool IsNevoCloseRequested() override;
  void ClearNevoCloseRequested() override;
  void SetNevoNightMode() override;
  void ShutdownNevo() override;
  // The main window is disabled while the station's window runs its close.
  void CloseNevoFrame() override;

 protected:
  // The station's window, null while none is open.
  virtual CFrameWndNevo* NevoWindow() = 0;

 private:
  CFrameWndNevo* OpenWindow();
};
