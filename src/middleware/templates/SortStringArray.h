#pragma once
// CSortStringArray: a string array that sorts without regard to letter case,
// finds a text and compares with another array as a set. The digest filter
// keeps its times of day in one.
#include "platform/CString.h"

#include <vector>

class CSortStringArray : public std::vector<CString> {
 public:
  using std::vector<CString>::vector;

  // Ascending, case ignored; texts that differ only in case keep their order.
  void Sort();
  // The index of the first element equal to text (case counts), or -1.
  int Find(const CString& text) const;
  // Same size, and every element of this array is found in the other.
  bool IsEqual(const CSortStringArray& other) const;
};
