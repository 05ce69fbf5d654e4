#pragma once
// The text control's document, built straight from the parsed message: each
// run of the text in the font and colours of its styles, each line mark a
// paragraph end. So a position in the document is the markup's position
// plus the line breaks before it, and nothing is read back from RTF.
#include "Output/TripStringFormatter.h"

#include <QColor>
#include <QString>

class QTextDocument;

// The look of the document: the formatter's fonts, colours and message
// format (5 proportional, others fixed), the semantic underline switch and
// the link colour of detected addresses.
struct MessageDocumentStyle {
  explicit MessageDocumentStyle(const CTripStringFormatter& formatter);
  COLORREF text = 0;
  COLORREF back = 0xFFFFFF;
  COLORREF highlightText = 0xFFFFFF;
  COLORREF highlightBack = 0;
  COLORREF link = RGB(0, 0, 255);
  int messageFormat = 5;
  bool semantic = false;
  ITripFontSource* fonts = nullptr;
  // The texts of the links after a long text's part (empty: none), which go
  // to kNextPartLink and kPreviousPartLink (MessageParts.h).
  QString nextPart;
  QString previousPart;
};

// Replaces the document's content by the parsed text, the detected web and
// mail addresses a message may open as links, and a last line with the links
// to the other parts. Direction controls and stacked marks are shown as
// uikit/DisplayText.h shows them; positions stay those of the text.
void BuildMessageDocument(QTextDocument& document, const CTripString& text, const MessageDocumentStyle& style);
