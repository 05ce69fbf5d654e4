#pragma once
// Texts shared by the search windows, hit lists, monitoring terminal and
// option dialogs: hit counts, address and number checks, word lists, price
// and region texts and the column templates of the monitoring lists.
#include "middleware/interfaces/ValueListTypes.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <optional>

// The title of a kind of search window; for the monitoring inbox the hit
// count when the user may receive storages and it is known.
CString GetRechercheTypeTitle(int type, bool newWindow, bool noCount, std::optional<LONG> inboxCount = {});
// "25 Treffer (3 markiert/2 gepinnt)"; a single marked hit is not mentioned.
CString FormatTrefferCount(LONG count, LONG marked, LONG pinned);

bool HasOnlyMailAddressChars(const CString& text);
bool IsValidEmailAddress(const CString& text);
// An X.500-style address of a mail system ("/o=Firma/ou=Standort/cn=Recipients/cn=name").
bool IsExchangeAddress(const CString& text);
bool IsValidSmsNumber(const CString& text);
bool IsNotesHierarchicalName(CString text);
bool IsSimpleText(const CString& text);
// The blank-separated words of the text joined with the separator.
CString JoinWords(const CString& text, const CString& separator);
// The number after the first ":" (0 when nothing follows); the text is cut before it.
int SplitColonNumber(CString& text);

CString GetPriceText(int kind);
// Region codes 1029 to 1038 (the Austrian federal states) to their string ids; 0 for others.
UINT GetBundeslandStringId(int regionCode);

// Column templates of the monitoring lists, one %s per title.
CString FormatNevoColumnSpec(const CString& templ, bool kiv);
CString FormatNevoColumnSpecShort(const CString& templ, bool kiv);
CString FormatNevoColumnSpecNoRessort(const CString& templ, bool kiv);
CString FormatNevoColumnSpecNote(const CString& templ, bool kiv);
