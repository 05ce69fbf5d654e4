#pragma once
// The search-term pane of the field-group tab (frame 993): the term and Go.
// It owns the tab's field-group session and its search and runs every
// search of the tab, with the conditions of the field pane's rows; the
// result goes to the field pane (the values per field) and to the hit list.
// While the user types, the search runs two seconds after the last key.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/SearchTermInput.h"
#include "FrameManager/FrameIds.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"

#include <QTimer>

class CDlgFieldGroups;
class CDlgFieldGroupsArt;
class CZavButton;
class QLabel;

class CDlgFieldGroupsSearchCenter : public CZavDialogBase, public IFieldGroupSearchCenterPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kFieldGroupsSearchCenter;
  static constexpr int kDelayMs = 2000;

  // The maker of the term entry; without one the pane has no term.
  explicit CDlgFieldGroupsSearchCenter(SearchTermInputMaker termInput = {});
  ~CDlgFieldGroupsSearchCenter() override;

  // Creates or updates the session and runs the first search of the chosen group.
  void ResetRecherche(bool refillNames) override;
  // One search; false when none ran or it found nothing to show.
  bool DoSuche(bool reloadFields, bool showInList, bool refillNames, bool sendFieldValues);
  void ShowResultInList(bool show);
  void OnFieldGroupChanged();
  QString GetSuchbegriff() const;
  void SetSuchbegriff(const QString& term);
  QString GetKostenstelle() const { return m_kostenstelle; }
  IZavSuche* GetSuche() const { return m_suche.get(); }
  IZavRechercheFieldGroups* GetRecherche() const { return m_session.get(); }
  ISearchTermInput* TermInput() const { return m_term.get(); }
  // Copy, cut, paste, select all and undo reach the term while it has the focus.
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  CZavButton* GoButton() const { return m_go; }
  bool IsChangePending() const { return m_pendingChange; }
  // The pane's and the term's colours, and whether the term draws its frame.
  bool UpdateAppearance() override;

  // ----- IFieldGroupSearchCenterPane -----
  void FreeSuche() override;
  void RepeatLostSearch() override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnGo();
  void OnTermChanged();
  void OnDelayElapsed();
  CDlgFieldGroups* FieldPane();
  CDlgFieldGroupsArt* AreaPane();
  bool InFormMode();
  void Report(const _com_error& error);
  void Layout();

  SearchTermInputMaker m_makeTerm;
  std::unique_ptr<ISearchTermInput> m_term;
  CZavButton* m_go = nullptr;
  QLabel* m_label = nullptr;
  QTimer m_delay;
  CComPtr<IZavRechercheFieldGroups> m_session;
  CComPtr<IZavSuche> m_suche;
  QString m_kostenstelle;
  bool m_pendingChange = false;
  bool m_settingTerm = false;
};
