#pragma once
// The list-box rule of selecting by text: the first entry after start (wrapping
// round) whose text begins with the given text, case ignored; -1 for none.
#include <QString>

#include <functional>

inline int FindEntryByPrefix(int count, int start, const QString& prefix, const std::function<QString(int)>& textAt) {
  for (int k = 0; k < count; ++k) {
    const int i = (start + 1 + k) % count;
    if (textAt(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
  }
  return -1;
}
