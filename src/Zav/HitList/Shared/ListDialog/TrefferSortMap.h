#pragma once
// The monitoring list's client-side order as the dialog uses it: the list's
// sort order behind the dialog's sort-map interface. A column's criterion
// comes from the sort keys' table, so the header offers exactly the columns
// the order can sort by.
#include "HitList/Shared/ListDialog/ClientSortMap.h"
#include "HitList/Shared/TrefferSortOrder.h"

class CTrefferSortMap : public ITLClientSortMap {
 public:
  CTrefferSortOrder& Order() { return m_order; }

  void SetSearchAndOrder(IZavSuche* suche, bool newestFirst) override { m_order.SetSearchAndOrder(suche, newestFirst); }
  void SetSearch(IZavSuche* suche) override { m_order.SetSearch(suche); }
  CComPtr<IZavSuche> GetSearch() override { return m_order.GetSearch(); }
  void Reset() override { m_order.Reset(); }
  bool SetSort(int mode, int direction) override { return m_order.SetSort(mode, direction); }
  int GetMode() const override { return m_order.Mode(); }
  int GetSearchIndex(int row) const override { return m_order.GetSearchIndex(row); }
  int GetRowIndex(int searchIndex) const override { return m_order.GetRowIndex(searchIndex); }
  int AddNewSearchIndex() override;
  int AddNewSearchIndices(int count) override { return m_order.AddNewSearchIndices(count); }
  void SetRowCount(int rows) override { m_order.SetCount(rows); }
  // The dialog's rows of removed hits go: so do their places in the order.
  void Remap(const std::vector<int>& newIndex, bool) override {
    m_order.Remap(newIndex, false);
    m_order.Compact();
  }
  bool LoadAllTreffer(QWidget* owner) override;
  int CriterionOf(const QString& columnKey) const override;

 private:
  CTrefferSortOrder m_order;
};
