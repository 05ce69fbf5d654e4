#pragma once
// An HTML document put on the clipboard as the program's own copy of it: as
// HTML with nothing that runs or loads (scripts dropped, pictures named by an
// outside address removed, links only to web and mail addresses) and as its
// plain text, for programs that take no HTML.
#include <QString>

#include <memory>

class QMimeData;

std::unique_ptr<QMimeData> HtmlClipboardData(const QString& html);
// User-interface thread.
void CopyHtmlToClipboard(const QString& html);
