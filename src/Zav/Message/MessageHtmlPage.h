#pragma once
// The page of the HTML presentation. A message in the HTML format is markup
// already: a whole page is shown as it stands, a fragment takes the place of
// the template's content marker. A text in any other format is escaped, so
// nothing of it becomes markup. The viewer that shows the page runs no
// script and loads nothing the page names.
#include "Output/HtmlPage.h"

#include <QString>

// text: the message text; htmlTemplate: the service's page, "%%INHALT%%"
// standing for the message (empty: a bare page); markup: the text is HTML.
QString HtmlPresentationPage(const QString& text, const QString& htmlTemplate, bool markup);

// The page with a style sheet of the program's that wins over the page's own
// where both style the same thing. The page's reader lets the first of two
// equally specific rules win, so the sheet goes before all of the page. It
// cannot end its element early: a "</" in it is escaped as CSS reads it.
QString WithStyleSheetLast(const QString& page, const QString& styleSheet);
// The text of the service's style sheet file (its first MiB); empty when
// there is none or it cannot be read.
QString ServiceStyleSheet(const QString& path);
