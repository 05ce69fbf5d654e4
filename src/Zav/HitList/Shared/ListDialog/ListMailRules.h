#pragma once
// The mail of selected hits that the desktop's mail program composes: its
// subject from the time, the search's template and term and the hits'
// sources.
#include <QString>
#include <QStringList>

#include <map>

// The names of the first three sources (by short name) joined by ",", " ..." after them when there are more.
QString MailSourcesText(const std::map<QString, QString>& namesByShortName);
// "date time : template - term - sources", on one line.
QString SelectionMailSubject(const QString& date, const QString& time, const QString& templateName,
                             const QString& searchTerm, const QString& sources);
