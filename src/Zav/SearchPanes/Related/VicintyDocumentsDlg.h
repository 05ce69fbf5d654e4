#pragma once
// The nearby documents of the hit the user has open: on the left a small
// map of the hit's place (when geocoding is on), to its right the titles of
// the documents related to it, searched as the similar documents are, and
// under them the window's caption. A new hit, or the same one again, starts
// a search whenever the pane is open; a collapsed pane keeps the hit and
// searches once it opens.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/Related/HitLocationMap.h"
#include "SearchPanes/SimilarDocumentsDlg.h"

#include <array>
#include <memory>

class QLabel;

class CVicintyDocumentsDlg : public QWidget {
 public:
  static constexpr int kTemplateId = 830;
  static constexpr int IDC_CAPTION = 1593;
  static constexpr int kCaptionHeight = 15;

  // map: null when geocoding is off (the titles take the whole width).
  CVicintyDocumentsDlg(QWidget* parent, CSimilarDocumentsDlg::Services services, const HitMapFactory& map);
  ~CVicintyDocumentsDlg() override;

  void SetSuche(IZavSuche* search);
  void SetTreffer(IZavTreffer* hit, LONG attachment = 1);
  // The host's pane collapsed or opened; opening searches for the stored hit.
  void SetPaneCollapsed(bool collapsed);
  bool IsPaneCollapsed() const { return m_collapsed; }
  bool Activate(bool active);
  void SetResultSuche(IZavSuche* result);
  // Searches again unless a result is shown.
  void EnsureResult();
  void SetColors(const std::array<COLORREF, 6>& colours);

  CSimilarDocumentsDlg* Titles() const { return m_titles; }
  IHitMapView* Map() const { return m_map.get(); }
  QLabel* Caption() const { return m_caption; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();

  CSimilarDocumentsDlg* m_titles = nullptr;
  std::unique_ptr<IHitMapView> m_map;
  QLabel* m_caption = nullptr;
  bool m_collapsed = false;
  bool m_active = false;
};
