#pragma once
// Small texts and file tests the output's writers share.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <sys/stat.h>

#include <string>

// The caption of the contents that saving and printing put before the messages.
constexpr UINT IDS_TABLE_OF_CONTENTS = 699;

struct OutputTime;
class IOutputHit;

inline std::u16string NumberText(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Whether anything (a link too) has that name.
inline bool PathExists(const CString& path) {
  struct stat info {};
  return ::lstat(path.ToUtf8().c_str(), &info) == 0;
}

// The long date of the user's locale; empty for a date that does not exist.
CString LongDateText(const OutputTime& time);
// Source, " - " and the long date (or the source and a blank when
// blankWithoutDate), then ", " and the story variants.
CString SourceDateLine(IOutputHit& hit, bool blankWithoutDate);
