#pragma once
// CSucheSelection (IZavSucheSelection): the hits a removal takes out of a
// result list, as indexes of the list before the removal, ascending, and as
// the runs of consecutive indexes. Filled once by its creator, then only read.
#include "middleware/interfaces/IZavSucheSelection.h"

#include <utility>
#include <vector>

class CSucheSelection : public IZavSucheSelection, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheSelection>>;

  HRESULT get_m_NrOfSelectionIndex(LONG* anzahl) override;
  HRESULT get_m_SelectionIndex(LONG index, LONG* val) override;
  HRESULT get_m_NrOfSelectionRanges(LONG* anzahl) override;
  HRESULT GetSelectionRange(LONG index, LONG* from, LONG* to) override;

  // Replaces the content by the indexes; sorts the caller's list (stably) as
  // it goes. An index given twice is kept once, so the ranges never overlap;
  // a negative one names no hit and is left out.
  void FillFromList(std::vector<LONG>& indexes);
  void FillSingle(LONG index);

  const std::vector<std::pair<LONG, LONG>>& Ranges() const { return m_Ranges; }
  const std::vector<LONG>& Indexes() const { return m_Indexes; }

 private:
  std::vector<LONG> m_Indexes;
  std::vector<std::pair<LONG, LONG>> m_Ranges; // both ends included
};
