#pragma once
// The topic and source selection: the topic tree with the favourites, the
// sources of the chosen topic or of a quick search over all sources, the
// sources chosen so far and their departments. The rules live in
// CSourceSelectionModel; this window shows the model and hands it every
// click. The owner (its parent) hears of every change (WM_SOURCES_CHANGED)
// and of the requests to delete a favourite or show a source's properties.
#include "Controls/buttons/CheckListCtrl.h"
#include "SearchControls/SelectionColors.h"
#include "SearchControls/RessortsListCtrl.h"
#include "SearchControls/SourceSelectionModel.h"
#include "uikit/AppMessage.h"

#include <QTimer>
#include <QWidget>

class CCheckbox;
class CTristateTreeCtrl;
class CXPEdit;
class CZavButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;

// The selected sources or the department checks changed (wParam the dialog's window id).
constexpr UINT WM_SOURCES_CHANGED = 0xA065;
// The user asks to delete a favourite (lParam its index among the favourites).
constexpr UINT WM_DELETE_FAVOURITE = 0xA067;
// The properties of a source are asked for (lParam the IZavQuelle*).
constexpr UINT WM_SOURCE_PROPERTIES = 0xA068;

// What an owner that keeps favourites offers the dialog.
class IFavouriteOwner {
 public:
  virtual ~IFavouriteOwner() = default;
  // Saves the chosen sources under the name; typed: the name was typed, not picked.
  virtual bool SaveAsFavorit(const QString& name, bool typed) = 0;
};

// A check list of sources (the context menu and properties look for one).
class CQuelleListCtrl : public CCheckListCtrl {
  Q_OBJECT
 public:
  using CCheckListCtrl::CCheckListCtrl;
};


class CZavThemenQuellenAuswahlDlg : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 190;
  explicit CZavThemenQuellenAuswahlDlg(QWidget* parent = nullptr);
  ~CZavThemenQuellenAuswahlDlg() override;

  void Load(std::shared_ptr<const SourceTopic> root, const SourceTopic* favourites, bool showRessorts);
  void ReloadFavourites(const SourceTopic* favourites);
  // Exactly these sources (by object) become checked.
  void SetSelectedSources(const std::vector<IZavQuelle*>& sources);
  int GetSelectedSourceCount() const { return static_cast<int>(m_model.Selected().size()); }
  IZavQuelle* GetSelectedSource(int index) const;
  int GetCheckedRessortCount() const { return static_cast<int>(m_model.CheckedRessorts().size()); }
  IZavDBEntry* GetCheckedRessort(int index, int& kind) const;
  bool SetRessortCheck(const QString& kuerzel, int kind);
  void ClearRessortChecks();
  void SetRessortHeadings(const QString& meta, const QString& service);
  void SetRemoveUncheckedMode(bool on);
  void RemoveUncheckedSources();
  void SetColors(COLORREF text, COLORREF back, const SelectionColors& colors, bool noFavourites);
  void SetFocusToFavouriteName();
  // The program-wide rule that an exact abbreviation ends a quick search's piece.
  void SetAbbreviationWins(bool on) { m_abbreviationWins = on; }
  bool GetAbbreviationWins() const { return m_abbreviationWins; }

  CSourceSelectionModel& Model() { return m_model; }
  CTristateTreeCtrl* Tree() const { return m_tree; }
  CQuelleListCtrl* AvailableList() const { return m_available; }
  CQuelleListCtrl* SelectedList() const { return m_selected; }
  CRessortsListCtrl* RessortList() const { return m_ressorts; }
  CXPEdit* SearchField() const { return m_search; }
  CZavButton* SearchButton() const { return m_go; }
  QComboBox* FavouriteName() const { return m_favouriteName; }
  CZavButton* SaveButton() const { return m_save; }
  CCheckbox* AvailableCaption() const { return m_availableCaption; }
  CCheckbox* SelectedCaption() const { return m_selectedCaption; }
  // Runs a pending quick search now (as its timer would).
  void FlushQuickSearch();
  // The button beside the search field (search, select or deselect).
  void OnGo(bool ctrl);
  // The quick search over all sources for the field's text, now.
  void RunQuickSearch();
  // A bundle checked or unchecked as by a click on its node.
  void CheckNode(CBuendelItemData* bundle, int state);
  void SaveFavourite();
  // A favourite's save runs on the owner's worker: Save waits for it.
  void SetFavouriteSaving(bool saving);
  QTreeWidgetItem* NodeOf(CBuendelItemData* bundle) const { return bundle ? bundle->m_hTreeItem : nullptr; }
  // The source of the marked row of the source list that has the focus; none
  // when the focus is elsewhere or nothing is marked.
  IZavQuelle* FocusedSource() const;
  // The dialog's own commands as the owner routes them: the properties of
  // the focused source (32781), the focus to the search field (32794) and
  // the edit commands, which act on the search field or the favourite name.
  bool OnCommand(UINT id);
  bool IsCommandEnabled(UINT id) const;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTree();
  void InsertNodes(CBuendelItemData& bundle, QTreeWidgetItem* parent);
  void ShowBundleStates();
  void ShowAvailable(bool rebuild);
  void ShowSelected();
  void ShowRessorts();
  void ShowCaptions();
  void AfterChange(bool changed);
  void OnTreeSelection();
  void OnNodeExpanded(QTreeWidgetItem* node);
  void OnNodeCollapsed(QTreeWidgetItem* node);
  // The search field or the favourite name's edit, whichever has the focus.
  QLineEdit* FocusedField() const;
  void OnTreeCheck(QTreeWidgetItem* node);
  void OnDeleteKey(CBuendelItemData* bundle);
  void OnSearchTextChanged();
  void RefillFavouriteNames();
  // dropDown: typed by the user, so the list opens over the names that fit.
  void FilterFavourites(const QString& typed, bool dropDown = false);
  CBuendelItemData* BundleOf(QTreeWidgetItem* node) const;
  void Relayout();

  CSourceSelectionModel m_model;
  CTristateTreeCtrl* m_tree = nullptr;
  CXPEdit* m_search = nullptr;
  CZavButton* m_go = nullptr;
  QLabel* m_searchLabel = nullptr;
  CCheckbox* m_availableCaption = nullptr;
  CQuelleListCtrl* m_available = nullptr;
  CCheckbox* m_selectedCaption = nullptr;
  CQuelleListCtrl* m_selected = nullptr;
  QComboBox* m_favouriteName = nullptr;
  CZavButton* m_save = nullptr;
  QLabel* m_saveLabel = nullptr;
  CCheckbox* m_ressortCaption = nullptr;
  CRessortsListCtrl* m_ressorts = nullptr;
  QTimer m_searchTimer;
  QStringList m_aFavouriteNames;
  CBuendelItemData* m_shownBundle = nullptr;
  bool m_bFavouriteTyped = false;
  bool m_bNoFavourites = false;
  bool m_bSearchPending = false;
  bool m_bClosingBranches = false;
  bool m_abbreviationWins = false;
  int m_nPendingGo = 0;
  int m_nUpdateLock = 0;
  COLORREF m_crBack = RGB(247, 245, 240);
};
