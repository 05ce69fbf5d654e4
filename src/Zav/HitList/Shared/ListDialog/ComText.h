#pragma once
// Texts the dialog reads of the middleware's objects.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <QString>

inline QString TextOfBstr(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// The hit's unique key, empty without one.
inline QString UniKeyOf(IZavTreffer* hit) {
  CComBSTR key;
  return hit && SUCCEEDED(hit->get_m_UniKey(&key)) ? TextOfBstr(key) : QString();
}
