#pragma once
// What the hit tests read of a hit: a text or a value of a getter that is
// expected to answer S_OK.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/CString.h"

#include <gtest/gtest.h>

namespace hittest {

inline CString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR text;
  EXPECT_EQ((hit->*get)(&text), S_OK);
  return CString(zav::com::BstrView(text));
}

template <class T>
T Value(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(T*), T start = T{}) {
  T value = start;
  EXPECT_EQ((hit->*get)(&value), S_OK);
  return value;
}

} // namespace hittest
