#pragma once
// The view's print as a pane asks for it with its own print command: what
// the pane shows is printed, not the part the last print chose.
class CFMDialogBase;

class IPanePrintHost {
 public:
  virtual ~IPanePrintHost() = default;
  // Runs once the asking handler has returned; false when nothing will run.
  virtual bool PrintPane(CFMDialogBase* pane) = 0;
};
