#pragma once
// The search through the hit list for a hit with a PDF attachment, without
// widgets: the list is asked row by row from a start in a direction; a hit
// with an attachment of type "PDF" (in any letter case) is a match, unless
// identical documents are passed over and this one was already shown at
// another list position. The caller's lookup answers each step.
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct PdfHitProbe {
  int listIndex = -1; // the hit's index in the list
  bool loading = false; // the row's hit is on its way: the search stops there until it is here
  // Type and identity (the PDF's value) of each attachment, in order.
  std::vector<std::pair<QString, QString>> attachments;
};

struct PdfHitSearchRequest {
  int start = 0; // the offset from the selected row where the search begins
  int step = 1;  // +1 or -1
  int currentPdfHit = -1; // list index of the hit shown; a step onto it ends the search with it
  bool skipIdentical = false;
  bool forSelectedRow = false; // looks at the selected row itself: nothing is passed over
  // Identity and list index of every PDF shown since the last fresh open.
  std::vector<std::pair<QString, int>> shown;
  int maxSteps = 0; // 0: no limit (an interactive search)
};

struct PdfHitSearchResult {
  enum class Outcome { Found, EndOfList, NoHitObject, Cancelled, GaveUp, Loading };
  Outcome outcome = Outcome::EndOfList;
  int offset = 0;       // of the match, or of the row whose hit is loading
  int listIndex = -1;   // of the match
  int attachment = -1;  // the matching attachment's index
};

// lookup(offset): the hit at the offset from the selected row; nullopt when
// the list has no further row, a probe with listIndex -1 when the list gave
// no hit object, a probe marked loading when the row's hit is on its way.
// keepGoing() is asked after every step (progress and cancel).
PdfHitSearchResult FindPdfHit(const PdfHitSearchRequest& request,
                              const std::function<std::optional<PdfHitProbe>(int offset)>& lookup,
                              const std::function<bool()>& keepGoing = {});
