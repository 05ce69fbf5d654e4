#pragma once
// Telling a whole HTML page from a fragment, and taking a page's body, for
// the places that put a message's page into a page of their own.
#include <QString>

// Whether the text is a whole HTML page (a document type or an html element first).
bool IsHtmlPage(const QString& text);

// The contents of the page's body element (the whole text when it has none).
QString HtmlBodyContent(const QString& page);

// The template with the content in place of its %%INHALT%% marker; a template
// without the marker gives a plain page around the content.
QString PageWithContent(const QString& htmlTemplate, const QString& content);
