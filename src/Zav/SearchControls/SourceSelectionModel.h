#pragma once
// The rules of the topic and source selection without its windows: the
// bundle graph built from a topic tree (with the favourites and the bundle of
// all sources by initial), check states passed down into members and up into
// every bundle holding them, the sources shown for the chosen bundle, the
// selected sources in the order they were checked, the departments of those
// sources and the quick search over all sources. The dialog shows what this
// holds and hands every click to it.
#include "SearchControls/SourceCatalogue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CSourceSelectionModel {
 public:
  CSourceSelectionModel();
  ~CSourceSelectionModel();
  CSourceSelectionModel(const CSourceSelectionModel&) = delete;
  CSourceSelectionModel& operator=(const CSourceSelectionModel&) = delete;

  // Builds the bundles; favourites may be null. The tree is shared, not copied.
  void Load(std::shared_ptr<const SourceTopic> root, const SourceTopic* favourites, bool showRessorts);
  // Rebuilds only the favourites bundle; the checked sources stay checked.
  void ReloadFavourites(const SourceTopic* favourites);

  CBuendelItemData& Root() { return *m_root; }
  CBuendelItemData* AllSources() const { return m_pAllSources; }
  CBuendelItemData* Favourites() const { return m_pFavourites; }
  CBuendelItemData* SearchResult() const { return m_pSearchResult; }
  CQuelleItemData* FindSource(const void* key) const;
  const std::vector<std::unique_ptr<CQuelleItemData>>& SourceItems() const { return m_aQuelleItems; }
  QStringList FavouriteNames() const;

  // Check changes. Each returns true when the selected sources or their
  // rows changed (the owner is then told once).
  bool CheckBundle(CBuendelItemData* bundle, int state);
  bool CheckAvailable(CQuelleItemData* source, bool checked);
  bool CheckAllAvailable(int state); // the caption box; mixed counts as unchecked
  bool CheckSelectedRow(CQuelleItemData* source, bool checked);
  bool CheckAllSelected(int state);
  bool UncheckAll();
  // Exactly these sources (by object identity) become checked; unknown and
  // not entitled ones are left out.
  bool SetSelectedSources(const std::vector<const void*>& keys);
  // The bundle's sources alone become the selected ones.
  bool SelectOnly(CBuendelItemData* bundle);

  // The bundle whose sources the available list shows.
  void SelectBundle(CBuendelItemData* bundle);
  CBuendelItemData* SelectedBundle() const { return m_pSelectedBundle; }
  const std::vector<CQuelleItemData*>& Available() const { return m_available; }
  int AvailableEntitledCount() const;
  // 0, 1 or 2 as none, all or some of the enabled rows are checked.
  int AvailableState() const;
  QString AvailableCaption() const;

  // The result: entitled checked sources in checking order.
  const std::vector<CQuelleItemData*>& Selected() const { return m_aSelected; }
  // The rows of the selected list (sorted); a row's check is its source's.
  const std::vector<CQuelleItemData*>& SelectedRows() const { return m_selectedRows; }
  int SelectedState() const;
  QString SelectedCaption() const;
  void SetRemoveUncheckedMode(bool on);
  bool RemoveUncheckedSources();
  bool RemoveSelectedRow(CQuelleItemData* source);

  // Searches all sources for comma-separated pieces: an abbreviation equal to
  // a piece (case ignored) or a name containing it. With the abbreviation
  // rule on, an exact abbreviation ends the scan of its piece and drops the
  // name matches found for it so far.
  CBuendelItemData* QuickSearch(const QString& text, bool abbreviationWins = false);

  // Departments of the selected sources.
  void SetRessortHeadings(const QString& meta, const QString& service);
  bool ShowsRessorts() const { return m_bShowRessorts; }
  const std::vector<std::unique_ptr<CRessortItemData>>& RessortRows() const { return m_ressortRows; }
  bool CheckRessortRow(CRessortItemData* row, bool checked);
  bool CheckAllRessorts(int state);
  void ClearRessortChecks();
  // Checks the row of that abbreviation and kind; false when there is none.
  bool SetRessortCheck(const QString& kuerzel, int kind);
  // Checked rows that some selected source offers entitled.
  std::vector<const CRessortItemData*> CheckedRessorts() const;
  int RessortState() const;
  bool RessortsEnabled() const;

 private:
  void Clear();
  void BuildBundle(const SourceTopic& topic, CBuendelItemData& bundle, bool isFavourites);
  CQuelleItemData* ItemFor(const QuelleRef& record);
  void FileUnderInitial(CQuelleItemData* item);
  bool RemoveIfEmpty(CBuendelItemData& parent, int index);
  void ApplyBundleState(CBuendelItemData* bundle, int state);
  void SetSourceState(CQuelleItemData* source, int state);
  void PropagateUp();
  bool ApplyChangedSources();
  bool ChooseExactly(const std::vector<CQuelleItemData*>& sources);
  void SortSelectedRows();
  void AddRessortHeadings();
  void AddRessorts(const CQuelleItemData& source);
  void WithdrawRessorts(const CQuelleItemData& source);
  void SortRessorts();
  void RefreshAvailableChecks();

  std::shared_ptr<const SourceTopic> m_tree;
  std::unique_ptr<CBuendelItemData> m_root;
  CBuendelItemData* m_pAllSources = nullptr;
  CBuendelItemData* m_pFavourites = nullptr;
  CBuendelItemData* m_pSearchResult = nullptr;
  CBuendelItemData* m_pSelectedBundle = nullptr;
  std::vector<std::unique_ptr<CQuelleItemData>> m_aQuelleItems;
  std::map<const void*, CQuelleItemData*> m_aQuellen;
  std::vector<CQuelleItemData*> m_aSelected;
  std::vector<CQuelleItemData*> m_selectedRows;
  std::vector<CQuelleItemData*> m_available;
  std::vector<CQuelleItemData*> m_aChanged;
  std::vector<CBuendelItemData*> m_changedBundles; // containers of a bundle ticked as a whole
  std::vector<std::unique_ptr<CRessortItemData>> m_ressortRows;
  QString m_strHeadingMeta, m_strHeadingService, m_strLastKuerzel, m_searchText;
  bool m_bShowRessorts = false;
  bool m_bRemoveUnchecked = false;
};
