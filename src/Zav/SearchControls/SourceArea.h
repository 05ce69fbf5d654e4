#pragma once
// The source half of a search's settings, shared by the source selection
// pane and the search settings dialog: the topic and source selection
// (agency and all-sources searches) or the six category lists (event dates),
// filled from a session, set from a template and written back into one.
#include "SearchControls/QuellenAuswahlDlg.h"
#include "SearchControls/SourceListModel.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QWidget>

#include <array>
#include <functional>

class CSourceArea : public QWidget, public zui::AppMessageHandler, public IFavouriteOwner {
  Q_OBJECT
 public:
  static constexpr int kDatesMode = 2;

  // The trees come from the cache, read once per login.
  CSourceArea(QWidget* parent, CSourceTreeCache& trees);

  // Fills the area for a session of a display mode (2: the category lists);
  // departments are shown in the tree when asked.
  void SetRecherche(IZavRecherche* recherche, int mode, bool showRessorts);
  // Whether the tree shows departments: only for the agency news, and never
  // in the Oxa edition, whose sessions offer no department choice.
  static bool ShowsRessorts(int mode, const QString& edition) {
    return mode == 0 && edition.compare(QLatin1String("OXA"), Qt::CaseInsensitive) != 0;
  }
  int Mode() const { return m_mode; }
  // The choice into a template; true when at least one source was written.
  bool ApplyToSuchvorlage(IZavSuchvorlage* vorlage);
  // A template's sources and departments as the choice; true when it has a source.
  bool ShowSuchvorlage(IZavSuchvorlage* vorlage);
  std::vector<CComPtr<IZavQuelle>> GetSelectedQuellen();
  // Names of the chosen sources, in order.
  QStringList SelectedNames();
  // The smallest availability start of the chosen sources; empty when none has one.
  QString EarliestOfChosen();
  void SetColors(COLORREF text, COLORREF back, const SelectionColors& colors, bool noFavourites);
  // Called after every change of the choice (not while a template is shown).
  void SetChangeHandler(std::function<void(bool fromRessorts)> handler) { m_onChange = std::move(handler); }
  void ReloadFavourites(IZavThema* favourites);
  IZavRecherche* Recherche() const { return m_Recherche; }

  CZavThemenQuellenAuswahlDlg* TopicDialog() const { return m_topics; }
  // The properties command of the pane.
  static constexpr UINT kCmdProperties = 32781;
  // Dates mode: the session's source of the marked Quellen entry; none when
  // nothing is marked, nothing matches or in tree mode.
  IZavQuelle* MarkedQuelle() const;
  CQuellenAuswahlDlg* Column(int category) const { return m_columns[static_cast<size_t>(category)]; }
  CategoryLists& Lists() { return m_lists; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Saving goes to the area's owner when it keeps favourites.
  bool SaveAsFavorit(const QString& name, bool typed) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void Relayout();
  std::vector<QuelleRef> SessionSources();
  void Changed(bool fromRessorts);

  CSourceTreeCache& m_trees;
  CComPtr<IZavRecherche> m_Recherche;
  std::shared_ptr<SourceTreeState> m_tree;
  int m_mode = 0;
  CZavThemenQuellenAuswahlDlg* m_topics = nullptr;
  std::array<CQuellenAuswahlDlg*, kCategoryCount> m_columns{};
  CategoryLists m_lists;
  std::vector<QuelleRef> m_sources;
  CSourceReader m_reader;
  std::function<void(bool)> m_onChange;
  bool m_bShowing = false;
};
