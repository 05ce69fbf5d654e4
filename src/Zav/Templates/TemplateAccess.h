#pragma once
// The template properties the template dialogs read and write, as Qt text
// and plain values. A failed call raises the program's COM error.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QString>

#include <functional>

QString QText(const CComBSTR& text);
CComBSTR ToBstr(const QString& text);

CComPtr<IZavSuchvorlageInfo> InfoOf(IZavSuchvorlage* suchvorlage);
QString NameOf(IZavSuchvorlageInfo* info);
QString OwnerOf(IZavSuchvorlageInfo* info);
QString NameOf(IZavSuchvorlage* suchvorlage);
QString OwnerOf(IZavSuchvorlage* suchvorlage);
QString SuchbegriffOf(IZavSuchvorlage* suchvorlage);

// Every source of the template is an agency (also when it has none).
bool HasOnlyAgenturQuellen(IZavSuchvorlage* suchvorlage);

// The template's alarm filter; with create, a new one attached when it has none.
CComPtr<IZavAlarmfilter> AlarmfilterOf(IZavSuchvorlage* suchvorlage, bool create);
CComPtr<IZavDigestfilter> DigestfilterOf(IZavSuchvorlage* suchvorlage);
// A flag or text of an alarm filter; 0 and empty without one.
LONG AlarmFlag(IZavAlarmfilter* filter, HRESULT (IZavAlarmfilter::*get)(LONG*));
QString AlarmText(IZavAlarmfilter* filter, HRESULT (IZavAlarmfilter::*get)(BSTR*));

// The index of the very template object (COM identity) among the recherche's
// templates, −1 when it is not listed.
LONG IndexOfSuchvorlage(IZavRecherche* recherche, IZavSuchvorlage* suchvorlage);

// Two templates ask the same query: times, term, stemming, company fields and
// the same sets of sources, Ressorts and Mutationen (by Kuerzel). Concept
// search, fuzziness, meta and service Ressorts, alarm and digest do not count.
bool IsSameQuery(IZavSuchvorlage* current, IZavSuchvorlage* listed);

class QWidget;
// Runs a user's action and shows a middleware failure instead of letting it
// leave the event handler; false when it failed.
bool RunGuarded(QWidget* owner, const std::function<void()>& action);
