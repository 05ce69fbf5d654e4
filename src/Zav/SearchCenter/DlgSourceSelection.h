#pragma once
// The pane of a search tab in which the user chooses the sources and
// departments a search runs over (frame 141): the topic and source selection
// with the favourites kept on the server, or, for the event-date search, six
// category lists. The search center binds it to the tab's session, writes its
// choice into each new template, shows a loaded template's sources in it and
// hears of every change.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "SearchControls/SourceArea.h"
#include "SearchControls/SourceAreaColours.h"

#include <functional>

class CDlgSourceSelection : public CZavDialogBase, public IFavouriteOwner, public ITabSwitchPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kSourceSelection;
  static constexpr int kDatesMode = CSourceArea::kDatesMode;

  CDlgSourceSelection();
  ~CDlgSourceSelection() override;

  // Binds the pane to a session of a display mode and fills it.
  bool SetRecherche(IZavRecherche* recherche, int mode);
  // The choice into a template; true when at least one source was chosen.
  bool ApplyToSuchvorlage(IZavSuchvorlage* vorlage);
  // A template's sources and departments as the choice; true when it has a source.
  bool ShowSuchvorlage(IZavSuchvorlage* vorlage);
  std::vector<CComPtr<IZavQuelle>> GetSelectedQuellen() { return m_area->GetSelectedQuellen(); }
  QString GetSelectionText(int maxLength);
  QString GetEarliestVerfuegbarkeit();
  // Checks the name and the choice here and saves on a worker: true when the
  // save started; its end reads the favourites again, or tells the refusal
  // (the favourite of that name, if any, stays as it was).
  bool SaveAsFavorit(const QString& name, bool askBeforeReplace) override;
  // A favourite's save or deletion is under way on its worker.
  bool FavouriteRunning() const { return m_favouriteRunning; }
  // Re-reads the favourites when asked to propagate or when marked stale,
  // keeping the choice; propagating marks the panes of the other tabs of
  // this search type stale. True when this pane re-read them.
  bool RefreshFavoriten(bool propagate);
  // Another tab changed the favourites: refresh when next shown.
  void MarkFavouritesStale() { m_favouritesStale = true; }
  // Its tab shows again: favourites another tab changed meanwhile are read anew.
  void RefreshAfterTabSwitch() override;
  bool FavouritesStale() const { return m_favouritesStale; }
  void PurgeUnselectedQuellen();
  // The search center's hook: called after every change of the choice.
  void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

  CSourceArea* Area() const { return m_area; }
  CZavThemenQuellenAuswahlDlg* TopicDialog() const { return m_area->TopicDialog(); }

  // Its own help topic: one for the tree, one for the category lists.
  int GetHelpId() const override;
  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool UpdateAppearance() override;
  // The pane's commands: the properties of the marked source (32781, also
  // Ctrl+E and Alt+Enter in the pane), the department column of the dates
  // search (32786); the rest goes to the topic and source selection.
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct FavouriteAnswer;
  // Deletes the favourite at that index of the tree on a worker.
  bool DeleteFavorit(int index);
  // Runs a favourite's server call on a worker; its answer comes back as a
  // message to this pane. refusedText: what a refusal or a worker that
  // could not start tells.
  bool StartFavouriteWork(UINT refusedText, std::function<ErrorLevel()> work);
  void OnFavouriteDone(WPARAM generation, const FavouriteAnswer* answer);
  void SetFavouriteRunning(bool running);
  void MarkOtherTabsStale();
  void ShowProperties(IZavQuelle* source);
  // Ctrl+E and Alt+Enter anywhere in the pane run the properties command.
  bool TakePropertiesKey(QEvent* event);

  CSourceArea* m_area = nullptr;
  std::function<void()> m_onChange;
  bool m_favouritesStale = false;
  bool m_favouriteRunning = false;     // one favourite's save or deletion at a time
  WPARAM m_favouriteGeneration = 0;    // the binding a favourite's answer must be for
};
