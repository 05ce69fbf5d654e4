/*
 * Passes the document's requests on to the station's window, looking the window up again through
 * OpenWindow for each call. Without an open window the queries answer false, empty or null and the
 * commands do nothing.
 */
#include "MonitoringStation/NevoDocumentHost.h"

#include "MonitoringStation/FrameWndNevo.h"

#include <QPointer>

// Screens out a frame that still exists but has already closed, so callers need only test for
// null.
CFrameWndNevo* CNevoDocumentHost::OpenWindow() {
  CFrameWndNevo* frame = NevoWindow();
  return frame && !frame->HasClosed() ? frame : nullptr;
}

bool CNevoDocumentHost::HasNevoConnection() {
  CFrameWndNevo* frame = OpenWindow();
  return frame && frame->HasConnection();
}

std::vector<QString> CNevoDocumentHost::NevoAblageNames() {
  CFrameWndNevo* frame = OpenWindow();
  return frame ? frame->FolderNames() : std::vector<QString>{};
}

void CNevoDocumentHost::CreateNevoAblage(const QString& name) {
  if (CFrameWndNevo* frame = OpenWindow()) frame->CreateFolderNamed(name);
}

QWidget* CNevoDocumentHost::GetNevoFrame() { return OpenWindow(); }

bool CNevoDocumentHost::AskNevoClose(bool& asked) {
  // Set first so that the caller reads a defined value even when there is no window to ask.
  asked = false;
  CFrameWndNevo* frame = OpenWindow();
  return frame ? frame->AskNightModeOnClose(asked) : false;
}

bool CNevoDocumentHost::IsNevoCloseRequested() {
  CFrameWndNevo* frame = OpenWindow();
  return frame && frame->IsCloseRequested();
}

void CNevoDocumentHost::ClearNevoCloseRequested() {
  if (CFrameWndNevo* frame = OpenWindow()) frame->ClearCloseRequested();
}

void CNevoDocumentHost::SetNevoNightMode() {
  if (CFrameWndNevo* frame = OpenWindow()) frame->EnterNightMode();
}

void CNevoDocumentHost::ShutdownNevo() {
  if (CFrameWndNevo* frame = OpenWindow()) frame->ShutDown();
}

void CNevoDocumentHost::CloseNevoFrame() {
  CFrameWndNevo* frame = OpenWindow();
  if (!frame) return;
  // Closing can run code that destroys the main window. The QPointer then turns null and the
  // re-enabling is skipped.
  QPointer<QWidget> main = GetMainWindow();
  if (main) main->setEnabled(false);
  frame->close();
  if (main) main->setEnabled(true);
}
