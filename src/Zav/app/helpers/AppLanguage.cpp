/*
 * Chooses the interface language and applies it to the string tables, Qt's own texts and the
 * default locale. GetLanguage supplies an id from the settings or the system; SetUiLanguage and
 * SetThreadLocale reduce it to its primary part and look that up in the map from FillLanguageMap.
 * Languages outside the map fall back to German texts.
 */
#include "app/helpers/AppLanguage.h"

#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <string_view>

namespace {

constexpr WORD kEnglish = 9, kGerman = 7, kItalian = 16, kFrench = 12;

// The Windows primary language id of a Qt language.
WORD PrimaryOf(QLocale::Language language) {
  // Spanish and Dutch get an id although the map does not list them; like the 0 for other
  // languages, it ends at the code "de".
  switch (language) {
    case QLocale::English: return kEnglish;
    case QLocale::German: return kGerman;
    case QLocale::Italian: return kItalian;
    case QLocale::French: return kFrench;
    case QLocale::Spanish: return 10;
    case QLocale::Dutch: return 19;
    default: return 0;
  }
}

} // namespace

LanguageMap FillLanguageMap() {
  // Views of known length: from bare literals GCC 12 takes the copies of the
  // texts for writes past their ends (-Warray-bounds) once it inlines enough.
  using namespace std::string_view_literals;
  // MakeLangId joins key and sublanguage: English gives 5 << 10 | 9 = 5129.
  return {{kEnglish, {5, u"en"sv}}, {kGerman, {5, u"de"sv}}, {kItalian, {2, u"it"sv}}, {kFrench, {4, u"fr"sv}}};
}

WORD GetSubLanguage(const LanguageMap& map, WORD primary) {
  auto it = map.find(primary);
  return it == map.end() ? WORD{7} : it->second.subLanguage;
}

CString GetLanguageCode(const LanguageMap& map, WORD primary) {
  auto it = map.find(primary);
  return it == map.end() ? CString(u"de") : it->second.code;
}

WORD GetLanguage() {
  const LONG configured = CRegistry::GetPrivateProfileLong(u"LANGUAGE", u"LOCALE", 0);
  // A configured value may be a full language id, while the system's path yields a primary id
  // only; callers must mask.
  if (configured != 0) return static_cast<WORD>(configured);
  const QStringList languages = QLocale::system().uiLanguages();
  const QLocale locale(languages.isEmpty() ? QStringLiteral("C") : languages.front());
  return PrimaryOf(locale.language());
}

CString SetUiLanguage(const LanguageMap& map, WORD languageId) {
  // Drops the sublanguage: 5129 & 0x3FF = 9, the key of English.
  const CString code = GetLanguageCode(map, languageId & 0x3FF);
  zui::Language language = zui::Language::German;
  if (code == u"en") language = zui::Language::English;
  else if (code == u"fr") language = zui::Language::French;
  else if (code == u"it") language = zui::Language::Italian;
  zui::setLanguage(language);
  // Qt's own dialog texts in the same language, when its translations are
  // installed; otherwise Qt keeps its built-in English.
  static std::unique_ptr<QTranslator> translator;
  if (QCoreApplication::instance()) {
    // The old translator is taken out of the application before the assignment below deletes it.
    if (translator) QCoreApplication::removeTranslator(translator.get());
    translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + QString::fromStdU16String(code.str()),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(translator.get());
  }
  return code;
}

WORD SetThreadLocale(const LanguageMap& map, WORD languageId) {
  const WORD primary = languageId & 0x3FF;
  // An unlisted language leaves the default locale as it was, yet still gets an id with
  // sublanguage 7.
  if (map.count(primary)) QLocale::setDefault(QLocale(QString::fromStdU16String(GetLanguageCode(map, primary).str())));
  return MakeLangId(primary, GetSubLanguage(map, primary));
}
