#pragma once
// The stand-in of the hit list (frame 143) until the list itself is there:
// it takes the search the search center hands over and shows what it got,
// the list's title and the number of hits, so that a search can be seen to
// arrive. It answers the list interface as a list that shows no hits.
#include "Panes/ZavDialogBase.h"
// The pane base first: moc cannot read the list interface's headers before it.
#include "FrameManager/ProgramPanes.h"

class QLabel;

namespace standin {
// Named as the hit list's class, so that the frame set's typed look-ups and
// the rules of the splitters around the list find the stand-in.
class CDlgList : public CZavDialogBase {
  Q_OBJECT
};
} // namespace standin

class CDlgListPlaceholder : public standin::CDlgList, public IListPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 143;
  CDlgListPlaceholder();

  // ----- IListPane -----
  SearchRef GetSearch() override { return m_search; }
  int GetRechercheType() override { return GetDisplayMode(); }
  bool HasVisualisation() override { return false; }
  void SetSuche(IUnknown* search, IUnknown* previous, int kind, IUnknown* extra, const QString& title,
                int rangeFirst = -1, int rangeLast = -1) override;
  void SetListMode(int mode) override { m_listMode = mode; }
  QString BuildCaption() override { return m_title; }
  bool HasSearchFlag() override { return m_searchFlag; }
  void ClearSearchFlag() override { m_searchFlag = false; }
  void RefreshStatus() override {}
  void SetTabNumber(int number) override { CZavDialogBase::SetTabNumber(number); }
  int GetDisplayMode() override { return CZavDialogBase::GetDisplayMode(); }
  void SetDisplayMode(int mode) override { CZavDialogBase::SetDisplayMode(static_cast<unsigned>(mode)); }
  int GetListView() override { return 0; }
  void SetListViewOverride(int view) override { (void)view; }
  void SetProfilePresentation(bool on) override { (void)on; }

  // What the pane shows: the title and the hit count of its search.
  QString ShownText() const;
  long HitCount() const { return m_hits; }
  int Kind() const { return m_kind; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show();

  SearchRef m_search;
  QString m_title;
  long m_hits = 0;
  int m_kind = 0;
  int m_listMode = 0;
  bool m_searchFlag = false;
  QLabel* m_text = nullptr;
};
