#pragma once
// IZavSucheSelection: the hits a RemoveTreffer event names, as the indexes of
// the list before the removal, one by one (ascending) and as the runs of
// consecutive indexes.
#include "platform/com/Com.h"

struct IZavSucheSelection : IUnknown {
  virtual HRESULT get_m_NrOfSelectionIndex(LONG* anzahl) = 0;
  // -1 for an index outside the selection (S_OK all the same).
  virtual HRESULT get_m_SelectionIndex(LONG index, LONG* val) = 0;
  virtual HRESULT get_m_NrOfSelectionRanges(LONG* anzahl) = 0;
  // Both ends included; -1 and -1 for an index outside the ranges (S_OK all the same).
  virtual HRESULT GetSelectionRange(LONG index, LONG* from, LONG* to) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSucheSelection, u"{4C1E7A93-2B58-4F06-9D3A-E6B0C8F1A257}");
