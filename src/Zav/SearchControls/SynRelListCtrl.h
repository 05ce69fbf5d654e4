#pragma once
// The check list in which the expert search shows synonyms and related
// terms under heading rows: a heading (kind 0) is drawn grey with no check
// box; the other rows are the check list's own. CompareItems sorts by
// group, then kind, then text, so each group's heading comes first.
#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/common/ItemData.h"

class CSynRelItemData : public CItemData {
 public:
  CSynRelItemData(QString text, int group, int kind, QString display = {})
      : CItemData(std::move(text), kind == 0 ? 0 : kFlagEnabled), m_group(group), m_kind(kind),
        m_display(display.isEmpty() ? GetText() : std::move(display)) {}
  int Group() const { return m_group; }
  int Kind() const { return m_kind; }
  const QString& Display() const { return m_display; }

 private:
  int m_group;
  int m_kind; // 0: a heading, not checkable
  QString m_display;
};

class CSynRelListCtrl : public CCheckListCtrl {
  Q_OBJECT
 public:
  explicit CSynRelListCtrl(QWidget* parent = nullptr);
  // Sort order of two records: group, kind, text (case counts).
  static int CompareItems(const CSynRelItemData* a, const CSynRelItemData* b);
  // Sorts the rows by CompareItems.
  void SortItems();
};
