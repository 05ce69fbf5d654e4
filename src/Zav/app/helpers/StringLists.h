#pragma once
// Lists of texts joined by a separator and split at separator characters.
#include "platform/CString.h"

#include <string_view>
#include <vector>

CString JoinStrings(const std::vector<CString>& items, std::u16string_view separator);
// Empties the list and appends the pieces between separator characters,
// skipping empty pieces; returns how many there are.
int TokenizeString(std::vector<CString>& items, const CString& text, std::u16string_view separators);
