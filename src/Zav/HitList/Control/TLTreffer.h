#pragma once
// CTLTreffer: the hit entry of one row of the hit list while the row is near
// the view. It binds the row's hit, builds the row's cells for the list's
// layout (one cell per column key, or the composite cells of the block
// layout with the preview below), fills them from the hit and keeps the texts
// the list's text search looks through. The row's state flags (selected,
// pinned, preview, read, new-hit mark …) live in the list's row table, so
// they outlive the entry; an entry without a list keeps them itself.
#include "HitList/Control/TLTrefferItem.h"
#include "HitList/Control/TrefferFields.h"
#include "platform/com/Com.h"

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct IZavTreffer;
class CTLControl;
class CTLTrefferItemPreview;

// What the builder needs to know of its list.
struct TLEntryEnv {
  bool withHeader = true;
  int rowStyle = 3;               // bit 1 the properties button, bit 2 the editions button
  bool monitoringList = false;    // the monitoring terminal's own list
  bool monitoringContext = false; // also the monitoring storage in the main program
  bool kiv = false;               // the Kiv edition
};

class CTLTreffer {
 public:
  CTLTreffer(CTLControl* list, ITLOwner* owner, int hitIndex, const TLEntryEnv& env);
  ~CTLTreffer();
  CTLTreffer(const CTLTreffer&) = delete;
  CTLTreffer& operator=(const CTLTreffer&) = delete;

  // Binds the hit and builds and fills every cell; a null hit changes nothing.
  void SetTreffer(IZavTreffer* hit, const QImage& picture = {});
  // The same from values already read (no hit object bound).
  void Fill(const TrefferFields& fields, const QImage& picture = {});
  IZavTreffer* GetTreffer() const { return m_hit; }

  // ----- cells -----
  // Stores the cell under the key (replacing one of that key); null is ignored.
  CTLTrefferItem* AddItem(const QString& key, TLItemPtr item);
  // By the cells' names, one level into containers.
  CTLTrefferItem* FindItem(const QString& name) const;
  CTLTrefferItem* GetItemForColumn(const QString& key) const;
  QString GetItemKey(const CTLTrefferItem* item) const;
  const std::vector<std::pair<QString, TLItemPtr>>& Items() const { return m_items; }
  void RemoveAllItems();
  int GetImageIndex(const QString& key) const;
  CTLTrefferItemPreview* GetPreviewItem() const;
  std::shared_ptr<CTLTrefferItem> PreviewPtr() const;
  void SetPreviewItem(std::shared_ptr<CTLTrefferItemPreview> preview);
  bool HasPreviewItem() const { return m_preview != nullptr; }
  QString GetTitle() const;
  bool HasTitle() const;

  // ----- state -----
  bool IsLoaded() const { return m_loaded; }
  bool SetLoaded(bool loaded);
  bool IsRead() const { return Flag(0x10); }
  // Recomputes the read flag from the bound hit; the previous value.
  bool UpdateRead();
  bool IsPreviewShown() const { return Flag(0x04); }
  void SetPreviewShown(bool shown) { SetFlag(0x04, shown); }
  bool IsSelected() const { return Flag(0x01); }
  bool SetSelected(bool selected) { return SetFlag(0x01, selected); }
  bool IsPinned() const { return Flag(0x02); }
  bool SetPinned(bool pinned);
  bool IsNewHitHighlight() const { return Flag(0x20); }
  bool SetNewHitHighlight(bool on) { return SetFlag(0x20, on); }
  bool HasNote() const { return m_note; }
  int GetPriority() const { return m_priority; }
  // The hit's type letter ('R' task, 'I' task information, 'E' mail …); 0 before it is loaded.
  char GetTyp() const { return m_typ; }
  // The source the monitoring colours go by: the master source, else the source.
  const QString& CategoryName() const { return m_masterSourceShort.isEmpty() ? m_sourceShort : m_masterSourceShort; }
  int GetTrefferIndex() const { return m_hitIndex; }
  void SetTrefferIndex(int hitIndex) { m_hitIndex = hitIndex; }
  const QStringList& SearchTexts() const { return m_searchTexts; }
  int NrOfMutations() const { return m_nrOfMutations; }
  CTLControl* GetList() const { return m_list; }
  ITLOwner* GetOwner() const { return m_owner; }
  bool IsNevoList(bool ownerOnly) const { return ownerOnly ? m_env.monitoringList : m_env.monitoringContext; }
  void UpdateCostImage(int kostenpflichtig);
  // Monitoring context only, while loaded: the note cell's tip from the text
  // or, without one, the hit's note read now; the note flag follows it.
  void SetNoteTip(const std::optional<QString>& text);
  void SetCategoryImage(int index);

 private:
  void CreateBaseItems();
  void CreateItems(const TrefferFields& fields);
  void FillItemsColumns(const TrefferFields& fields);
  void FillItemsBlock(const TrefferFields& fields);
  void CreateMonitoringItems();
  void FillMonitoringItems(const TrefferFields& fields);
  void SetCellText(const QString& key, const QString& text);
  void AddBlockAttachments(const TrefferFields& fields, class CTLTrefferItemContainer& attachments);
  bool Flag(std::uint8_t flag) const;
  bool SetFlag(std::uint8_t flag, bool on);
  void ReadReadMark(IZavTreffer* hit);

  CTLControl* m_list;
  ITLOwner* m_owner;
  int m_hitIndex;
  TLEntryEnv m_env;
  std::vector<std::pair<QString, TLItemPtr>> m_items;
  std::shared_ptr<CTLTrefferItemPreview> m_preview;
  CComPtr<IZavTreffer> m_hit;
  QStringList m_searchTexts;
  QString m_chainMark;
  int m_priority = 5;
  char m_typ = 0;
  QString m_sourceShort, m_masterSourceShort;
  int m_nrOfMutations = 1;
  bool m_loaded = false;
  bool m_note = false;
  std::uint8_t m_ownFlags = 0; // without a list
};

// The type image of the column layout's "Typ" cell.
int TypeImageIndex(int typ, int zusatztext, bool taskOwned);
