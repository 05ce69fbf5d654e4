#pragma once
// The hit the message display shows, as the display reads it: the output's
// hit record (text, title, source, key, attachments) and what decides its
// presentation. The full-text pane fills it from the middleware's hit; the
// chain count runs on a worker thread and must not touch the display.
#include "Output/OutputHit.h"

#include <functional>

struct CShownMessage : COutputHitRecord {
  int meldungsFormat = 5; // 1 full, 4 structured, 5 flowing, 9 HTML
  char kettenart = 0;     // the story chain's kind; 0 and ' ' for none
  int typ = 0;            // 69 a mail of a monitoring station
  bool tripHighlighting = false; // the text marks the search's hits
  CString emailMessageId;
  CString emailMailbox;   // where the mail was found
  CString emailClientUrl; // the address a mail program opens the mail by; asks IMAP first
  // The message's abstract of a number of lines; empty when it has none.
  std::function<CString(int lines)> abstractText;
  // The hits of the message's story (the message included); -1 on failure.
  std::function<long()> countChain;
  // The service's page for the HTML presentation, "%%INHALT%%" standing for the message.
  CString htmlTemplate;
  // The service's page a message saved as HTML goes into, the same marker in it.
  CString htmlSaveTemplate;
  // The service's style sheet of its pages, a local file; the Kiv edition
  // lays it over the page it shows.
  CString htmlStyleSheetFile;
};
