#pragma once
// The program's user texts by id in German, English, French and Italian. One
// table per subsystem (src/Zav/resources/<name>.tsv: id, German, English,
// French, Italian, note) is compiled in; ids are unique across all tables.
// A text missing in the chosen language falls back to English, then German.
#include "platform/CString.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace zui {

enum class Language { German = 0, English = 1, French = 2, Italian = 3 };

void setLanguage(Language language);
Language language();
// Who hears that the language changed (user-interface thread): windows that
// hold texts of their own, such as menus, rebuild them. Answers an id for
// removeLanguageListener.
int addLanguageListener(std::function<void()> listener);
void removeLanguageListener(int id);

QString loadString(UINT id);
QString loadString(UINT id, Language language);
CString loadCString(UINT id);
bool hasString(UINT id);

// Makes the tables the platform's string resources (LoadStringResource).
void InstallStringTables();

struct StringEntry {
  QString texts[4];
  QString note;
  QString table;
};

struct StringTableSet {
  std::map<UINT, StringEntry> entries;
  std::vector<QString> problems; // unparsable lines and ids defined twice
};

// Parses one table into the set (name for the messages).
void parseStringTable(std::string_view text, const QString& name, StringTableSet& into);
// The text of id in a set: the language's, else English, else German.
QString lookupString(const StringTableSet& set, UINT id, Language language);
// Every table compiled into the program.
const StringTableSet& embeddedStrings();

// The rules every text must keep: German and English present, the same
// placeholders in every language, at most one mnemonic '&'. One line per fault.
std::vector<QString> checkStrings(const StringTableSet& set);

// The printf placeholders of a text in order ("%%" is no placeholder).
std::vector<QString> placeholders(const QString& text);
// The number of mnemonic markers (a single '&'; "&&" is a literal).
int mnemonicCount(const QString& text);
// A menu caption taken from a plain text: one without a mnemonic gets one on
// its first letter or digit, the key a menu without mnemonics answers to.
QString withMnemonic(const QString& text);

} // namespace zui
