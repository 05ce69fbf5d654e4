#pragma once
// The monitoring station's similar-documents search keeps its scope as three
// texts of the settings: the sources' short codes joined by "#", and the
// period's end and start, each an absolute "day.month.year,hour:minute" or a
// keyword (empty: "JETZT" and "LE7TA", the last seven days). These put the
// scope into a template, read it back, and let the user edit it in the
// similar-search dialog.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QString>

class QWidget;

struct NevoSimilarScope {
  QString sources; // short codes joined by "#"
  QString to;      // the period's end
  QString from;    // the period's start
};

// Puts the sources the session offers (codes it does not offer are skipped)
// and the period into the template. False when a period text does not
// parse: the template's period is then left as it was.
bool PutNevoSimilarScope(IZavRecherche* session, IZavSuchvorlage* vorlage, const NevoSimilarScope& scope);
// The scope the template holds.
NevoSimilarScope NevoSimilarScopeOf(IZavSuchvorlage* vorlage);
// A search time as the settings keep it: "d.m.y,h:m", or its keyword.
QString NevoSimilarTimeText(IZavSuchzeit* time);
// The similar-search dialog over the scope (titled "Similar documents"), in a
// template of the session; true, the scope taken from the template, on OK.
// False without opening when a stored period text does not parse.
bool EditNevoSimilarScope(IZavRechercheCross* session, NevoSimilarScope& scope, QWidget* parent);
