#pragma once
// What the outputs of a hit list gather: the chosen editions of the hits
// (the choice list of the edition selection), the output table of their
// column texts, and the text of one column of a hit.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <QString>

#include <vector>

struct TrefferFields;

// A hit and the key of its chosen edition (empty: edition 0).
struct TLEditionChoice {
  CComPtr<IZavTreffer> hit;
  QString key;
};
using TLChoiceList = std::vector<TLEditionChoice>;

// Which editions of a hit of n editions a collection takes: mode 0 edition 0
// alone, mode 1 all; mode 2 the edition whose key is chosen (edition 0 when
// no key is), given the keys of the editions in order.
std::vector<int> EditionsToGather(int mode, const std::vector<QString>& editionKeys, const QString& chosenKey);

struct TLOutputColumn {
  QString name;
  int width = 0;
};

// The output table's columns from a "name;width;" layout.
std::vector<TLOutputColumn> OutputColumnsOfLayout(const QString& layout);
// A hit's text for a column of the output table; an unknown column gives an empty text.
QString ColumnText(const TrefferFields& fields, const QString& column, bool multiLine);
// The groups of three header fields (TAB-separated), padded, then the title alone.
std::vector<std::vector<QString>> HeaderFieldGroups(const TrefferFields& fields);
