#pragma once
// CZavTrefferListeDlg: the hit-list dialog every list pane embeds. It owns
// the presentations of the pane's search (the list with header and the list
// without header; the picture list and full-screen view come with their
// own area) and shows one; it translates between the rows of the shown
// presentation and the search's indexes (reversed while new hits are shown
// on top), keeps the paint manager's colours and the column layout, hands
// fetched hits to the rows and passes the presentations' requests to its
// pane as messages: a row that needs its hit asks with 0xA001 and is served
// when the hit is there.
#include "HitList/TLControl.h"
#include "HitList/TLOwner.h"
#include "uikit/AppMessage.h"

#include <QWidget>

#include <memory>
#include <vector>

class ITrefferListeHost;

// The user's colours of a list (-1: the default of the slot).
struct TLListColors {
  COLORREF evenLine = static_cast<COLORREF>(-1), oddLine = static_cast<COLORREF>(-1);
  COLORREF previewEvenLine = static_cast<COLORREF>(-1), previewOddLine = static_cast<COLORREF>(-1);
  COLORREF selText = static_cast<COLORREF>(-1), selBack = static_cast<COLORREF>(-1);
  COLORREF selTextNoFocus = static_cast<COLORREF>(-1), selBackNoFocus = static_cast<COLORREF>(-1);
  COLORREF marker = static_cast<COLORREF>(-1), prio12 = static_cast<COLORREF>(-1);
  COLORREF prio34 = static_cast<COLORREF>(-1), prio5up = static_cast<COLORREF>(-1);
  COLORREF fore = static_cast<COLORREF>(-1);
};

class CZavTrefferListeDlg : public QWidget, public ITLOwner, public zui::AppMessageHandler, public zui::CommandTarget {
  Q_OBJECT
 public:
  explicit CZavTrefferListeDlg(QWidget* parent = nullptr);
  ~CZavTrefferListeDlg() override;

  CTLControl& List() { return *m_List; }
  CTLControl& List2() { return *m_List2; }
  // The shown list, null while none is.
  CTLControl* ActiveList() const { return m_pActive; }

  // Shows the presentation of the message list type (1: with header) and display mode.
  void SetMessageListType(int messageListType, int displayMode);
  int GetMessageListType() const { return m_nMessageListType; }

  void SetTrefferCount(int count);
  int GetTrefferCount() const;
  // A fetched hit for the row of a search index; a null hit changes nothing.
  void SetItem(int searchIndex, IZavTreffer* hit);
  // The search has no hit at that index: the row stays empty.
  void SetItemMissing(int searchIndex);
  int RowFromTreffer(int searchIndex) const;
  int TrefferFromRow(int row) const { return RowFromTreffer(row); } // the translation is its own inverse
  bool IsValidTrefferIndex(int searchIndex) const;

  void SetNewestFirst(bool on, bool noRefill = false);
  bool GetNewestFirst() const { return m_bNewestFirst; }
  void SetMarkNew(bool on) { m_bMarkNew = on; }
  void SetShowRead(bool on);
  void SetJumpToNewest(bool on) { m_bJumpToNewest = on; }
  void SetSelectLast(bool on) { m_bSelectLast = on; }
  void SetListColors(const TLListColors& colors);
  void SetLineCount(int lines) { m_List2->SetTitleLines(lines); }

  // The column set and layout of the list with header (0xA008 stays off meanwhile).
  void SetColumnLayout(const QString& columnSet, const QString& layout);
  QString GetColumnLayout() const;

  // A newly arrived hit gets its row (at the top while new hits are on top).
  void AddNewTreffer(bool scroll);
  // Removes the hits of the ranges (first, last, ascending).
  int RemoveTreffer(const std::vector<std::pair<int, int>>& ranges);
  // The search index of the focus row, -1 without one.
  int GetCurTrefferIndex();
  int SelectTreffer(int searchIndex, bool scroll);
  void SaveViewState();
  void RefillView();

  // ----- ITLOwner -----
  CTLPaintManager& GetPaintManager() override;
  bool GetHighlightNewHits() const override { return m_bMarkNew; }
  bool GetShowReadTicks() const override { return m_bShowRead; }
  int GetRechercheType() override;
  int GetDisplayMode() const override { return m_nDisplayMode; }
  bool IsCellTipAllowed(const QString&) const override { return true; }
  bool IsLinkedTipAllowed(const QString&) const override { return true; }
  CComPtr<IZavTreffer> GetTrefferFromSearch(int hitIndex) override;
  void NotifyTrefferSelected(int hitIndex) override;
  void NotifyTrefferAction(int hitIndex, int version, int show) override;
  bool ConfirmActivation(int hitIndex) override;
  void NotifyDoubleClick() override;
  void NotifySelectionChanged(int a, int b, int c) override;
  void OnCurrentTrefferRemoved(int flag) override;
  void OnListFocus() override;
  void OnEscape() override;
  int OnRowClick(int, int, QPoint) override { return 0; }
  bool ShowContextMenu(QPoint) override { return false; }
  void ShowTrefferProperties(int hitIndex) override;
  void StartChainSearch(int hitIndex) override;
  void ShowEditionsMenu(int, QPoint) override {}
  void OpenAttachment(int hitIndex, int attachment, int flag) override;
  void PrepareTip(CTLTip& tip, CTLTrefferItem* item) override;
  bool IsColumnSortable(const QString&) override;
  int ColumnSort(const QString&, int) override { return 0; }
  void NotifyHeaderChange(int flag) override;
  void ZoomListFont(bool up, bool withHeader) override;

  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ITrefferListeHost* Host() const;
  LRESULT SendToParent(UINT message, LPARAM lParam);
  int ActiveCount() const;

  std::unique_ptr<CTLControl> m_List;  // with header: the title list of the kinds with columns
  std::unique_ptr<CTLControl> m_List2; // without header: the block rows, pins and the film view's pictures
  CTLControl* m_pActive = nullptr;
  int m_nTrefferCount = 0;
  int m_nSavedFocus = -1, m_nSavedCurSel = -1, m_nSavedTop = 0;
  bool m_bSavedPinnedOnly = false;
  std::vector<int> m_aSavedPinned, m_aSavedSelected;
  bool m_bNewestFirst = false;
  bool m_bMarkNew = true;
  bool m_bShowRead = true;
  bool m_bJumpToNewest = false;
  bool m_bApplyingLayout = false;
  bool m_bSelectLast = false;
  int m_nMessageListType = -1;
  int m_nDisplayMode = -1;
  int m_nPaneType = 7;
  QString m_strColumnLayoutSet;
};
