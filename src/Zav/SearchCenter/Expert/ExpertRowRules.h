#pragma once
// The rules of an expert row that need no window: which input a field gets,
// how a condition's text becomes what the inputs show and back.
#include "middleware/interfaces/IZavDBEntry.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// A text property of a field or value (empty without one).
QString DBEntryText(IZavDBEntry* entry, HRESULT (IZavDBEntry::*get)(BSTR*));

// The separators of condition values.
inline const QString kRangeSeparator = QStringLiteral("|");
inline const QString kAlternativeSeparator = QString(QChar(0x00BF)); // "¿"
inline const QString kExclusiveMark = QString(QChar(0x00BE));        // "¾"

// Input kinds: 1 from/to edits, 2 from/to value lists, 3 operator and value,
// 4 text, 5 one value of a list, 6 check tree, 7 several values of a list,
// 8 and 9 locked text and locked tree (no field), 10 a button opening the tree.
int ExpertFieldType(int mode, IZavDBEntry* field, const std::map<int, int>& typeMap);

// A range with one side empty becomes the one-sided comparison it means
// (">=" / "<=", or ">" / "<" for a bound marked exclusive).
void NormaliseRange(QString& op, QString& value);

// The text of a text row as a condition value: trimmed, and in brackets
// when it holds several words.
QString TextConditionValue(const QString& text);

// The pairs (name, code) of a field's values, sorted by code.
struct ExpertValueEntry {
  QString name, code;
};
std::vector<ExpertValueEntry> SortedValueEntries(IZavDBEntry* field);
// "name (code)" and back: the code of such an entry (the entry itself when it has no name part).
QString ValueEntryText(const ExpertValueEntry& entry);
QString CodeOfValueEntry(const QString& entry);
// A label with its count ("Politik (12)") and the value it stands for.
QString LabelWithCount(const QString& name, int count, bool showCounts);
QString ValueOfLabel(const QString& label, int count, bool showCounts);

// The value of a choice from the ticked codes in tree order (the "META"
// branch left out) and the ticked entries of that branch: the group codes
// are dropped, and a partly ticked "META" branch adds its codes to every code.
QString ChoiceValue(const QStringList& ticked, const QStringList& metaTicked, bool metaPartial);

// The codes to tick for a department choice, the reverse of ChoiceValue: a
// code the tree lacks that is a department code followed by a code of the
// "META" branch ("POLA") ticks both; a code the tree holds stays as it is.
// When no "META" code occurs at all, the whole branch ("META") is ticked.
QStringList DepartmentTicks(const QStringList& codes, const QStringList& treeCodes, const QStringList& metaCodes);

// What a text row shows for a choice: its codes as alternatives.
QString ChoiceAsText(const QString& value);
