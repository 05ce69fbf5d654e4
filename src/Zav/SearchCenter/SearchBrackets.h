#pragma once
// The search term enclosed in one pair of brackets (option "Prefs\SearchBrackets"):
// unchanged when it is empty, when its brackets do not balance (a closing one
// first, or one left open) or when it already is one bracketed group.
#include <QString>

QString EncloseInBrackets(const QString& term);
