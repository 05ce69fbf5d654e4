#pragma once
// The user-interface language: Windows language ids (primary id in the low
// ten bits) mapped to the four languages the string tables hold.
#include "platform/CString.h"
#include "uikit/WinDefs.h"

#include <map>

struct LanguageEntry {
  WORD subLanguage;
  CString code;
};
using LanguageMap = std::map<WORD, LanguageEntry>;

// English, German, Italian and French with the sublanguages the tables use.
LanguageMap FillLanguageMap();
WORD GetSubLanguage(const LanguageMap& map, WORD primary);   // 7 when not listed
CString GetLanguageCode(const LanguageMap& map, WORD primary); // "de" when not listed
constexpr WORD MakeLangId(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }

// [LANGUAGE] LOCALE, or the system's user-interface language when 0.
WORD GetLanguage();
// The language of the tables, the Qt translations and the default locale
// for the id; returns the code ("de", "en", "fr", "it").
CString SetUiLanguage(const LanguageMap& map, WORD languageId);
// The "thread locale": number and date forms of a listed language; returns
// the language id it stands for (primary id with the map's sublanguage).
WORD SetThreadLocale(const LanguageMap& map, WORD languageId);
