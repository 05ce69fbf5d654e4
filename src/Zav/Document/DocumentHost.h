#pragma once
// What the document needs of the main view and the main frame (and, through
// them, of the monitoring station): the layout on view, the remembered focus,
// the status-bar refresh and the closing of the monitoring window. The main
// view implements it; the monitoring answers say "no station" until the
// monitoring terminal is built.
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class CFMFrameInfo;
class CSearchTab;

// The frames whose pane states an attachment view records before the PDF
// viewer covers them, and gives back when Back leaves it: the search center,
// its splitter and the PDF viewer's splitter.
inline constexpr std::array<int, 3> kAttachmentViewFrames{139, 183, 124};

class IDocumentHost {
 public:
  virtual ~IDocumentHost() = default;
  // The layout the main view shows, null for none.
  virtual CFMFrameInfo* GetShownLayout() = 0;
  // The window the main view remembers as focus window.
  virtual QWidget* GetFocusWindow() = 0;
  virtual QWidget* GetMainWindow() = 0;
  // The status texts changed (command 33134 to the main frame).
  virtual void OnStatusTextsChanged() = 0;
  // Going back from an attachment view: the tab's layout without the PDF
  // viewer; before: what the view recorded when it began (CZavDoc::PushAttachmentView).
  virtual void RestoreLayoutAfterAttachmentView(CSearchTab& tab, const std::array<int, 4>& before) = 0;
  // One step back in the tab's history, asked by a pane of the tab (a
  // chart's Back, an emptied choice). The step replaces the pane that asks,
  // so it is taken once that pane's handler has returned; the earlier step
  // shows its list, also where an open message had taken the list's place.
  // Without a view of its own (the station's window) the tab steps at once.
  virtual void StepBackFromPane(CSearchTab& tab);

  // ----- the monitoring station -----
  virtual bool HasNevoConnection() { return false; }
  virtual std::vector<QString> NevoAblageNames() { return {}; }
  // The monitoring view creates the storage and rebuilds its folder tree.
  virtual void CreateNevoAblage(const QString&) {}
  virtual QWidget* GetNevoFrame() { return nullptr; }
  // The monitoring frame's own close question: whether it asked the user;
  // the answer is whether the station goes into night mode.
  virtual bool AskNevoClose(bool& asked) {
    asked = false;
    return false;
  }
  virtual bool IsNevoCloseRequested() { return false; }
  virtual void ClearNevoCloseRequested() {}
  virtual void SetCloseAfterNevo(bool) {}
  virtual void SetNevoNightMode() {}
  // Sets the monitoring frame's closing flag and shuts the station down.
  virtual void ShutdownNevo() {}
  // Disables the main frame, closes the monitoring frame, enables the main frame.
  virtual void CloseNevoFrame() {}
};
