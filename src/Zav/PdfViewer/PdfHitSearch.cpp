/*
 * Walks the list from the start offset by a fixed step until a row settles the outcome, the step
 * limit is reached or the caller stops it. The list is seen only through the lookup callback, and
 * what was shown before comes in with the request.
 */
#include "PdfViewer/PdfHitSearch.h"

namespace {

bool ShownElsewhere(const PdfHitSearchRequest& request, const QString& identity, int listIndex) {
  // An entry with the same list index does not count, so a hit already shown can be found again at
  // its own place.
  for (const auto& [shownIdentity, shownIndex] : request.shown)
    if (shownIdentity == identity && shownIndex != listIndex) return true;
  return false;
}

} // namespace

PdfHitSearchResult FindPdfHit(const PdfHitSearchRequest& request,
                              const std::function<std::optional<PdfHitProbe>(int offset)>& lookup,
                              const std::function<bool()>& keepGoing) {
  PdfHitSearchResult result;
  int offset = request.start;
  for (int steps = 0;; ++steps) {
    if (request.maxSteps > 0 && steps >= request.maxSteps) {
      result.outcome = PdfHitSearchResult::Outcome::GaveUp;
      return result;
    }
    const std::optional<PdfHitProbe> probe = lookup(offset);
    if (!probe) {
      result.outcome = PdfHitSearchResult::Outcome::EndOfList;
      return result;
    }
    if (probe->loading) {
      result.outcome = PdfHitSearchResult::Outcome::Loading;
      result.offset = offset;
      return result;
    }
    if (probe->listIndex < 0) {
      result.outcome = PdfHitSearchResult::Outcome::NoHitObject;
      return result;
    }
    result.offset = offset;
    result.listIndex = probe->listIndex;
    // Back on the hit being shown: it counts as found without looking at its attachments, and the
    // -1 tells this apart from a match.
    if (probe->listIndex == request.currentPdfHit) {
      result.outcome = PdfHitSearchResult::Outcome::Found;
      result.attachment = -1;
      return result;
    }
    for (std::size_t i = 0; i < probe->attachments.size(); ++i) {
      const auto& [typ, identity] = probe->attachments[i];
      if (typ.compare(QStringLiteral("PDF"), Qt::CaseInsensitive) != 0) continue;
      // An empty identity cannot be compared, so such an attachment is not passed over.
      if (request.skipIdentical && !request.forSelectedRow && !identity.isEmpty() &&
          ShownElsewhere(request, identity, probe->listIndex))
        continue;
      result.outcome = PdfHitSearchResult::Outcome::Found;
      result.attachment = static_cast<int>(i);
      return result;
    }
    if (keepGoing && !keepGoing()) {
      result.outcome = PdfHitSearchResult::Outcome::Cancelled;
      return result;
    }
    offset += request.step;
  }
}
