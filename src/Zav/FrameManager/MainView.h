#pragma once
// The program's main view as the panes and the start page reach it: the
// document it shows, its start-page look, the search tabs and storage
// folders it opens and the commands it passes to the main frame. The main
// view implements it and is the current one while it lives.
#include "uikit/WinDefs.h"

#include <QString>

class CZavDoc;

class IMainView {
 public:
  virtual ~IMainView() = default;
  virtual CZavDoc* GetDocument() const = 0;
  // The start page's grey look while nobody is signed in.
  virtual void SetStartPageMode(bool grey) = 0;
  virtual bool GetStartPageMode() const = 0;
  virtual int ChooseSearchTab(int type, int mode) = 0;
  virtual int ChooseSearchTabFirst(int type, bool reuse) = 0;
  virtual void StartSearchFromText(const QString& text) = 0;
  virtual void OpenStorageFolders() = 0;
  // A command to the main frame (posted to its window).
  virtual void SendToMainFrame(UINT command) = 0;
};

// The one main view of the program; null before and after it.
IMainView* CurrentMainView();
void SetCurrentMainView(IMainView* view);
