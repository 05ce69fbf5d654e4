/*
 * Holds the widget-free rules of an expert row: which control type a field gets, how values become
 * list entries or labels and are read back, and how typed text, ranges and ticks become condition
 * values. Several functions work as pairs, so a change to the format one writes must be matched in
 * the one that reads it.
 */
#include "SearchCenter/Expert/ExpertRowRules.h"

#include "SearchCenter/SearchCenterTexts.h"
#include "platform/com/ComPtr.h"

#include <algorithm>

QString DBEntryText(IZavDBEntry* entry, HRESULT (IZavDBEntry::*get)(BSTR*)) {
  CComBSTR text;
  if (entry) (entry->*get)(&text);
  return FromBstr(text);
}

int ExpertFieldType(int mode, IZavDBEntry* field, const std::map<int, int>& typeMap) {
  // Modes other than 1 and 2 get type 4 whatever the field; without a field, 8 or 9 is returned
  // before the type map is consulted.
  if (mode != 1 && mode != 2) return 4;
  if (!field) return mode == 1 ? 8 : 9;
  LONG types = 0, first = 0;
  field->get_m_NrOfTyp(&types);
  if (types >= 1) field->get_m_Typ(0, &first);
  int type = static_cast<int>(first);
  // The fallback is set before the mapping, so a map entry for 6 also catches mode 2 fields that
  // have no type.
  if (mode == 2 && types < 1) type = 6;
  if (const auto mapped = typeMap.find(type); mapped != typeMap.end()) type = mapped->second;
  return type;
}

void NormaliseRange(QString& op, QString& value) {
  if (op != u"RANGE") return;
  const qsizetype bar = value.indexOf(kRangeSeparator);
  const QString from = bar < 0 ? value : value.left(bar);
  const QString to = bar < 0 ? QString() : value.mid(bar + 1);
  // Equal emptiness means both bounds are given or neither is; in both cases the condition stays a
  // RANGE.
  if (from.isEmpty() == to.isEmpty()) return;
  const bool lower = !from.isEmpty();
  // The exclusive mark stands before the bound, so splitting leaves the bound in the second piece.
  // A lone lower bound 5 becomes ">=" with 5, and with the mark ">" with 5.
  const QStringList pieces = (lower ? from : to).split(kExclusiveMark);
  if (pieces.size() == 1) {
    op = lower ? QStringLiteral(">=") : QStringLiteral("<=");
    value = pieces[0];
  } else {
    op = lower ? QStringLiteral(">") : QStringLiteral("<");
    value = pieces[1];
  }
}

QString TextConditionValue(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!trimmed.contains(u' ')) return trimmed;
  if (trimmed.startsWith(u'(') && trimmed.endsWith(u')')) return trimmed;
  return u'(' + trimmed + u')';
}

std::vector<ExpertValueEntry> SortedValueEntries(IZavDBEntry* field) {
  std::vector<ExpertValueEntry> entries;
  LONG count = 0;
  if (field) field->get_m_NrOfWerte(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavDBEntry> value;
    if (FAILED(field->get_m_Wert(i, &value)) || !value) continue;
    entries.push_back({DBEntryText(value.get(), &IZavDBEntry::get_m_Name), DBEntryText(value.get(), &IZavDBEntry::get_m_Kuerzel)});
  }
  // Entries with equal codes keep the field's own order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return QString::compare(a.code, b.code, Qt::CaseSensitive) < 0; });
  return entries;
}

QString ValueEntryText(const ExpertValueEntry& entry) { return QStringLiteral("%1 (%2)").arg(entry.name, entry.code); }

QString CodeOfValueEntry(const QString& entry) {
  // An entry that starts with its code (one appended for a code no value has) is the code.
  if (entry.isEmpty() || entry.front() == u' ' || entry.front() == u'(') return entry.trimmed();
  // The code is in the last brackets, so a name of several words keeps it.
  const qsizetype open = entry.lastIndexOf(u'(');
  const qsizetype close = entry.lastIndexOf(u')');
  if (open > 0 && close > open) return entry.mid(open + 1, close - open - 1);
  return entry;
}

QString LabelWithCount(const QString& name, int count, bool showCounts) {
  return showCounts && count != -1 ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name;
}

// Undoes LabelWithCount and needs the same count and flag. Only the last bracket is cut: "Wien
// (Stadt) (3)" gives "Wien (Stadt)".
QString ValueOfLabel(const QString& label, int count, bool showCounts) {
  if (!showCounts || count == -1) return label;
  const qsizetype open = label.lastIndexOf(u'(');
  QString value = open < 0 ? label : label.left(open);
  while (!value.isEmpty() && value.back().isSpace()) value.chop(1);
  return value;
}

QString ChoiceValue(const QStringList& ticked, const QStringList& metaTicked, bool metaPartial) {
  static const QStringList kGroups = {QStringLiteral("AGENTUR"), QStringLiteral("SERVICE"), QStringLiteral("ZEITUNG")};
  QStringList codes;
  for (const QString& code : ticked) {
    if (kGroups.contains(code)) continue;
    // Ticked A and B with partial metas 1 and 2 give A1, A2, B1 and B2; otherwise the codes stand
    // alone.
    if (metaPartial && !metaTicked.isEmpty()) {
      for (const QString& meta : metaTicked) codes << code + meta;
    } else {
      codes << code;
    }
  }
  return codes.join(kRangeSeparator);
}

// Turns stored codes back into ticks, the reverse of ChoiceValue. With A in the tree and metas 1
// and 2, the codes A1 and A2 tick A, 1 and 2, each once.
QStringList DepartmentTicks(const QStringList& codes, const QStringList& treeCodes, const QStringList& metaCodes) {
  QStringList ticks;
  bool metaSeen = false;
  auto add = [&ticks](const QString& code) {
    if (!ticks.contains(code)) ticks << code;
  };
  for (const QString& code : codes) {
    // A whole match is tried first, so a tree code that happens to end in a meta code is not
    // split.
    if (treeCodes.contains(code)) {
      add(code);
      metaSeen = metaSeen || metaCodes.contains(code);
      continue;
    }
    // The length check keeps chopped within its allowed range for an empty code.
    const QString head = code.chopped(code.isEmpty() ? 0 : 1), last = code.right(1);
    if (code.size() > 1 && metaCodes.contains(last) && treeCodes.contains(head) && !metaCodes.contains(head)) {
      add(head);
      add(last);
      metaSeen = true;
    } else {
      add(code); // not in the tree: kept as it stands
    }
  }
  // Codes without any meta part stand for no restriction by meta, so the META group itself is
  // ticked.
  if (!metaSeen && !metaCodes.isEmpty() && !ticks.isEmpty()) add(QStringLiteral("META"));
  return ticks;
}

QString ChoiceAsText(const QString& value) {
  // Empty parts are dropped, so no operator is left without an operand.
  return value.split(kRangeSeparator, Qt::SkipEmptyParts).join(QStringLiteral(" ODER "));
}
