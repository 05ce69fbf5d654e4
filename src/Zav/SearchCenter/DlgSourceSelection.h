#pragma once
// The pane of a search tab in which the user chooses the sources and
// departments a search runs over (frame 141): the topic and source selection
// with the favourites kept on the server, or, for the event-date search, six
// category lists. The search center binds it to the tab's session, writes its
// choice into each new template, shows a loaded template's sources in it and
// hears of every change.
#include "Panes/ZavDialogBase.h"
#include "SearchControls/QuellenAuswahlDlg.h"
#include "SearchControls/SourceListModel.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <array>
#include <functional>

class CSourceTreeCache;

class CDlgSourceSelection : public CZavDialogBase, public IFavouriteOwner {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 141;
  static constexpr int kDatesMode = 2;
  static constexpr int kMaxFavouriteName = 100;

  CDlgSourceSelection();
  ~CDlgSourceSelection() override;

  // Binds the pane to a session of a display mode and fills it; the topic
  // tree comes from the tree cache (read once per login).
  bool SetRecherche(IZavRecherche* recherche, int mode);
  // The choice into a template; true when at least one source was chosen.
  bool ApplyToSuchvorlage(IZavSuchvorlage* vorlage);
  // A template's sources and departments as the choice; true when it has a source.
  bool ShowSuchvorlage(IZavSuchvorlage* vorlage);
  std::vector<CComPtr<IZavQuelle>> GetSelectedQuellen();
  QString GetSelectionText(int maxLength);
  QString GetEarliestVerfuegbarkeit();
  bool SaveAsFavorit(const QString& name, bool askBeforeReplace) override;
  bool RefreshFavoriten(bool propagate);
  void PurgeUnselectedQuellen();
  // The search center's hook: called after every change of the choice.
  void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
  // Where the topic tree comes from (tests give their own cache).
  void SetTreeCache(CSourceTreeCache* cache) { m_treeCache = cache; }

  CZavThemenQuellenAuswahlDlg* TopicDialog() const { return m_topics; }
  CQuellenAuswahlDlg* Column(int category) const { return m_columns[static_cast<size_t>(category)]; }
  CategoryLists& Lists() { return m_lists; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool UpdateAppearance() override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateSelectionControls();
  void RecalcLayout(int width, int height);
  void FillColumns();
  void OnColumnChanged(CQuellenAuswahlDlg* column);
  void Changed();
  CSourceTreeCache& TreeCache();
  std::vector<QuelleRef> SessionSources();
  bool DeleteFavorit(int index);

  CComPtr<IZavRecherche> m_Recherche;
  CZavThemenQuellenAuswahlDlg* m_topics = nullptr;
  std::array<CQuellenAuswahlDlg*, kCategoryCount> m_columns{};
  CategoryLists m_lists;
  std::vector<QuelleRef> m_sources; // the session's, for the category lists
  CSourceReader m_reader;
  CSourceTreeCache* m_treeCache = nullptr;
  std::function<void()> m_onChange;
  bool m_bShowing = false;
};
