/*
 * Describes a bar by its hit count, its interval kind and two time objects for begin and end, each
 * fetched by a call with its own HRESULT.
 */
#pragma once
// IZavTimeSlice: one bar of a search's time distribution, read-only.
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/ValueListTypes.h"

struct IZavTimeSlice : IUnknown {
  virtual HRESULT get_m_NrOfTreffer(ULONG* val) = 0;
  virtual HRESULT get_m_TimeInterval(TimeInterval* val) = 0;
  virtual HRESULT get_m_BeginnZeit(IZavSuchzeit** val) = 0;
  virtual HRESULT get_m_EndZeit(IZavSuchzeit** val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTimeSlice, u"{9C2E4B71-5A3D-4F08-B6E2-1D7F3A9C5B40}");
