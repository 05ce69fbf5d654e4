#pragma once
// A main view stand-in for the document and the tab header: it builds a
// search tab's layout with the program's builder on first activation, shows
// one layout at a time and hands out the shared header for frame id 138.
#include "Document/ZavDoc.h"
#include "StubPanes.h"
#include "TabStrip/DlgHeader.h"

#include <QStringList>

#include <map>

namespace stubs {

// Stub panes and the program's splitters; the one shared header for 138.
class ViewFactory : public StubFactory {
 public:
  QWidget* CreateFrame(int frameId) override;
  void DestroyFrame(QWidget* object, int frameId) override;
};

class StubView : public HostView, public IDocumentHost, public IHeaderView {
  Q_OBJECT
 public:
  explicit StubView(CZavDoc& document, int width = 1000, int height = 700);
  ~StubView() override;

  // IDocumentHost
  CFMFrameInfo* GetShownLayout() override { return root; }
  QWidget* GetFocusWindow() override { return focusWindow; }
  QWidget* GetMainWindow() override { return this; }
  void OnStatusTextsChanged() override { ++statusUpdates; }
  void RestoreLayoutAfterAttachmentView(CSearchTab& tab, const std::array<int, 4>& before) override;
  void StepBackFromPane(CSearchTab& tab) override;

  // IHeaderView
  bool HasDocument() override { return true; }
  bool ActivateSearchTab(int type, int number, bool create) override;
  bool CloseSearchTab(int type, int number) override;
  void SetViewTitle(const QString& title) override { viewTitle = title; }
  void RecalcLayout() override;
  void RefreshTextPane() override { calls << QStringLiteral("RefreshTextPane"); }
  void ResetInactivityTimer() override { calls << QStringLiteral("ResetInactivityTimer"); }

  CDlgHeader& Header() { return *CDlgHeader::GetInstance(); }
  // The active tab's pane of that frame id.
  template <class T>
  T* pane(int frameId) const {
    CFMFrameInfo* node = root ? root->FindByFrameId(frameId) : nullptr;
    return node ? dynamic_cast<T*>(node->GetWindow()) : nullptr;
  }

  CZavDoc& doc;
  ViewFactory factory;
  QWidget* focusWindow = nullptr;
  int statusUpdates = 0;
  QString viewTitle;
  QStringList calls;
  std::vector<std::pair<int, int>> activated;
};

} // namespace stubs
