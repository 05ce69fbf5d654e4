#pragma once
// The mail of selected hits that the desktop's mail program composes: its
// subject from the time, the search's template and term and the hits'
// sources, and the composer's arguments (a body too long for the command
// line goes as an attached text file).
#include <QString>
#include <QStringList>

#include <map>

// The names of the first three sources (by short name) joined by ",", " ..." after them when there are more.
QString MailSourcesText(const std::map<QString, QString>& namesByShortName);
// "date time : template - term - sources", on one line.
QString SelectionMailSubject(const QString& date, const QString& time, const QString& templateName,
                             const QString& searchTerm, const QString& sources);

// Bodies longer than this go to the composer as an attached file.
constexpr int kMaxMailBodyArgument = 2000;

struct SelectionMail {
  QString subject;
  QString body;
  QStringList attachments;
};
// The composer's arguments (xdg-email without a recipient: the user fills it in).
QStringList SelectionMailArguments(const SelectionMail& mail);
