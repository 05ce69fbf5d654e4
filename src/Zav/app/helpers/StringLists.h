#pragma once
// Lists of texts joined by a separator and split at separators: the one way
// list-valued settings and texts become lists and back.
#include "platform/CString.h"

#include <string_view>
#include <vector>

// The items in order with the separator between each two.
CString JoinStrings(const std::vector<CString>& items, std::u16string_view separator);
// Empties the list and appends the fields between whole occurrences of the
// separator, empty ones included, so that positions stay: the exact inverse
// of JoinStrings with the same separator. Returns how many there are. An
// empty separator cuts nothing: the text is one field.
int SplitString(std::vector<CString>& items, const CString& text, std::u16string_view separator);
// Empties the list and appends the pieces between separator characters,
// skipping empty pieces; returns how many there are.
int TokenizeString(std::vector<CString>& items, const CString& text, std::u16string_view separators);
int TokenizeStringByChar(std::vector<CString>& items, const CString& text, char16_t separator);
