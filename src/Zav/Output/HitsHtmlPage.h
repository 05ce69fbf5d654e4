#pragma once
// The hits of a save or a copy as one page of the service's save template.
// A hit's text is outside input: a page of the service's markup keeps only
// what a rich-text reader draws (no script, no event handler, no form, no
// frame), and links and pictures only where they point to the web (a link
// also to mail); any other text is escaped, so none of it becomes markup.
#include <QString>

// One hit's text in its HTML form as a fragment of the page; a meta text
// after the service's page is text.
QString SafeHitHtmlFragment(const QString& text);
// The body of a page (or a fragment) of the service's markup made safe in
// the same way: what a rich-text reader draws, links and pictures only to the web.
QString SafeHtmlMarkup(const QString& markup);
// The save template with the fragments in place of its content marker; a
// template without the marker gives a bare page, so nothing is lost.
QString HitsHtmlPage(const QString& saveTemplate, const QString& content);
// The page as UTF-16, little-endian with a byte-order mark so that readers
// know the encoding whatever the template declares. The file is replaced
// only when it was written whole. 0, or the system's error number.
int WriteUtf16Page(const QString& path, const QString& page);
