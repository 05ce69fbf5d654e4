#pragma once
// References to earlier results of a session inside a search term: "S=n"
// stands for the term of the session's n-th search (counted from 1). A
// reference to a search with a term becomes that term in brackets; one to a
// search without a term is taken out together with the negation and the
// connective that belonged to it.
#include <QString>

#include <functional>

// Where the whole token "S=n" first stands in the term at or after from, -1
// when nowhere: "S=1" is not found inside "S=12" or "XS=1".
qsizetype FindResultReference(const QString& term, int n, qsizetype from = 0);

// Resolves the references to results 1 to count in place. termOfResult(n)
// gives the term of result n; it is asked only for references the term holds
// and may throw (the caller reports it; what was replaced stays replaced).
void ResolveResultReferences(QString& term, int count, const std::function<QString(int)>& termOfResult);
