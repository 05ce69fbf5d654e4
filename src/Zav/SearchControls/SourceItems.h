#pragma once
// The items behind the rows of the source selection: bundles (topics and the
// groupings the program makes), sources and departments. They form a graph,
// not a tree: one source sits in every bundle that lists it and knows all of
// them, so check states and entitlement pass upwards through each of them.
// Items are plain data read once from the middleware (a source's record), so
// the selection's rules run and are tested without windows or a server.
#include "Controls/common/ItemData.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavThema.h"

#include <QString>

#include <memory>
#include <vector>

class QTreeWidgetItem;
class CBuendelItemData;

// Department kinds: plain, meta and service-message departments.
enum RessortKind { kRessort = 0, kMetaRessort = 1, kServiceRessort = 2 };

// One department of a source, copied by value.
struct CRessorts {
  QString m_strKuerzel;
  QString m_strName;
  int m_nKind = kRessort;
  int m_nPrioritaet = -1;
  int m_nBerechtigt = -1; // 1 entitled, 0 not, -1 unset
  IZavDBEntry* m_pEntry = nullptr; // not held: the source holds it
};

// What the selection reads of a source, once.
struct QuelleRecord {
  QString name;
  QString kuerzel;
  bool berechtigt = false;
  bool hidden = false;
  char typ = 0;
  QString verfuegbarkeitFrom; // "YYYYMMDD" or empty
  std::vector<CRessorts> ressorts;
  CComPtr<IZavQuelle> source; // may be null in tests
};

// A text the middleware handed out.
QString SourceText(const CComBSTR& text);

// Reads a source; a failed middleware call raises the COM error.
QuelleRecord ReadQuelleRecord(IZavQuelle* source);

// An item that bundles may contain.
class CQBItemData : public CItemData {
 public:
  static constexpr DWORD kFlagOrdinary = 0x1; // cleared only for group headings
  static constexpr DWORD kFlagEditable = kFlagDeletable; // a favourite of the user

  using CItemData::CItemData;
  // Entitlement granted flows up into every bundle holding the item; taken
  // away, it clears only the item's own flag.
  void SetEnabled(bool enabled) override;
  void SetBerechtigt(bool berechtigt) { SetEnabled(berechtigt); }
  bool IsBerechtigt() const { return IsEnabled(); }

  std::vector<CBuendelItemData*> m_aContainers; // not owned

 protected:
  void Detach(CBuendelItemData* bundle);
  friend class CBuendelItemData;
};

class CQuelleItemData : public CQBItemData {
 public:
  explicit CQuelleItemData(QuelleRecord record);
  IZavQuelle* GetInterface() const { return m_record.source; }
  const QuelleRecord& Record() const { return m_record; }

  QString m_strKuerzel;
  std::vector<CRessorts> m_aRessorts;
  // Book-keeping of the selection (CSourceSelectionModel): the source has a
  // row in the selected list, it is among the selected sources.
  bool m_bHasSelectedRow = false;
  bool m_bInSelected = false;

 private:
  QuelleRecord m_record;
};

class CBuendelItemData : public CQBItemData {
 public:
  // The bundle of a topic (its key the topic object, or null for a bundle
  // the program makes itself) under the topic's name.
  explicit CBuendelItemData(const QString& name, const void* topic = nullptr, DWORD flags = kFlagOrdinary);
  ~CBuendelItemData() override;
  CBuendelItemData(const CBuendelItemData&) = delete;
  CBuendelItemData& operator=(const CBuendelItemData&) = delete;

  // The fixed names of the middleware's own topics show in the user's language.
  void SetName(const QString& name);
  const void* GetInterface() const { return m_pThema; }

  void AddSource(CQuelleItemData* source);
  void AddBundle(std::unique_ptr<CBuendelItemData> child);
  void InsertBundle(std::unique_ptr<CBuendelItemData> child, int position);
  // The detached child when not deleted; null when the index is out of range.
  std::unique_ptr<CBuendelItemData> RemoveBundleAt(int index);
  int GetBundleCount() const { return static_cast<int>(m_aBundles.size()); }
  CBuendelItemData* GetBundle(int index) const;
  int IndexOfBundle(const CBuendelItemData* child) const;
  CBuendelItemData* FindBundle(const void* topic);
  int CountSources(bool deep) const;
  CQuelleItemData* GetSourceAt(int index, bool deep) const;
  // Every source, own ones first, then each child's, as GetSourceAt counts them.
  template <typename F> void ForEachSource(bool deep, F&& f) const {
    for (CQuelleItemData* s : m_aSources) f(s);
    if (deep)
      for (const auto& b : m_aBundles) b->ForEachSource(true, f);
  }
  // 1 when the state changed.
  int UpdateCheckFromMembers();
  void SortBundlesByText();
  bool IsEditable() const { return (GetFlags() & kFlagEditable) != 0; }
  void SetEditable(bool editable);

  const void* m_pThema;
  std::vector<std::unique_ptr<CBuendelItemData>> m_aBundles;
  std::vector<CQuelleItemData*> m_aSources; // not owned
  QTreeWidgetItem* m_hTreeItem = nullptr; // the bundle's node in the topic tree

 private:
  void RemoveSourcesFromContainers();
};

class CRessortItemData : public CQBItemData {
 public:
  CRessortItemData(const CRessorts& ressort, int berechtigtCount);
  // A group heading of a department kind.
  static std::unique_ptr<CRessortItemData> Heading(const QString& text, int kind);
  bool IsHeading() const { return (GetFlags() & kFlagOrdinary) == 0; }

  QString m_strKuerzel;
  IZavDBEntry* m_pEntry = nullptr; // the source's entry
  int m_nSourceCount = 0;
  int m_nBerechtigtCount = -1;
  int m_nPrioritaet = -1;
  int m_nKind = kRessort;
};

// The order of source rows: entitled before not entitled; with mode 1 that is
// all; otherwise by rank of the abbreviation, then by name in the user's
// locale. Negative, 0 or positive.
int CompareSourceRows(const CQuelleItemData& a, const CQuelleItemData& b, int mode);
// The rank of an abbreviation in the built-in list; 15 for an unlisted one.
int SourceRank(const QString& kuerzel);
// Department rows: by kind, priority, then name (ordinal).
int CompareRessortRows(const CRessortItemData& a, const CRessortItemData& b);
