#pragma once
// The columns of a station's lists and what their new hits do, by folder.
// The station's lists are a list kind of their own (8): their columns, and
// the layout the user gives them, are not the program's monitoring storage's.
#include "uikit/WinDefs.h"

#include <QString>

#include <functional>

constexpr int kNevoListKind = 8;

struct NevoListColumns {
  QString definitions; // "key;minimum;width;" triples
  QString layout;      // "key;width;" pairs
};

// The edition's columns; a stored layout that is not empty replaces the default one.
NevoListColumns NevoColumnsFor(bool kiv, const QString& storedLayout);

// What a folder's list does with its new hits: the completed folder (2) has
// options of its own, and the new messages (0) jump by their own option.
struct NevoFolderListOptions {
  bool newestFirst = false;
  bool jumpToLatest = false;
  bool focusNewest = false;
  bool operator==(const NevoFolderListOptions&) const = default;
};
NevoFolderListOptions NevoListOptionsFor(LONG folder, const std::function<LONG(int)>& nevoOption);

// How many new hits at once a station list still fades in, from the text of
// [USERTYPE] MAX_TL_ANIMATE: "0" animates none; a value below 1 otherwise
// (empty, not a number, negative) gives 10.
int NevoMaxAnimatedRows(const QString& setting);
