#pragma once
// A call of a page's script function as the text the engine runs: the name
// and every argument travel as JSON values inside it, never as source, so no
// quote, backslash or closing tag of an argument can change what runs. The
// function is looked up first; the text's value tells whether it was there.
#include <QString>
#include <QStringList>

// The script text; its value is true after the call, false when the page
// has no function of that name.
QString ScriptCallText(const QString& function, const QStringList& arguments);

// [LYRPLAN] EXPORTURL filled in: its first "%s" by first, its second by
// second, each list's keys percent-encoded and joined with ","; every
// other character (a "%" too) stays as it is.
QString FillExportUrl(const QString& pattern, const QStringList& firstKeys, const QStringList& secondKeys);
