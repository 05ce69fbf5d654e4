#pragma once
// Where a click on a link of a message goes. A message comes from outside,
// so its links may open web and mail addresses only: http, https, ftp and
// mailto. A file, a relative path and every other scheme are refused.
#include <QString>
#include <QUrl>

// The address to open for a link's text (a bare mail address gets
// "mailto:", "www." gets "http://"); empty when the link is refused.
QString MessageLinkTarget(const QString& linkText);
// Whether the address is one a message may open.
bool IsAllowedMessageUrl(const QUrl& url);
