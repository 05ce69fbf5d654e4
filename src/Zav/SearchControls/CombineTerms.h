#pragma once
// A chosen related term or synonym joined to the term it belongs to with a
// connector of the query language, or in its place. A term of several
// words is kept together: in parentheses when joined, in quotes when it
// replaces.
#include <QString>

enum class TermConnector { And = 0, Or = 1, AndNot = 2, Replace = 3 };

QString CombineTerms(const QString& current, const QString& chosen, TermConnector connector);
