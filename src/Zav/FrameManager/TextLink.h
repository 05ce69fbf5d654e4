#pragma once
// One link in a message text, as the text pane finds it and the search
// center turns it into a search: its text and place in the message, the kind
// of search it starts ("KETTE", "AGENTUR", "CROSSRE"), the field and value it
// searches (a value of several parts joined by the separator names a path),
// its period and sources, and the end of the part under the mouse pointer.
#include <QString>

struct TextLink {
  QString text;
  int start = 0;
  int end = 0; // not included
  QString kind;
  QString fieldName;
  QString value;
  QString separator;
  QString fromText, toText;
  QString sources; // short names separated by ","
  int chainType = 0;
  int hoverEnd = 0; // the first separator at or after the pointer, or end

  // The link's text up to the part under the pointer, that part included.
  QString GetVisibleText() const;
  // The search term of the link: as many parts of the value as the visible
  // text holds parts; strip blanks out the characters of the search syntax,
  // quote puts the value in double quotation marks after its field.
  QString GetSuchbegriff(bool strip, bool quote) const;
};
