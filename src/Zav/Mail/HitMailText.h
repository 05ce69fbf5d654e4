#pragma once
// The subject and the plain and RTF bodies of a mail made of hits (messages
// of a search, not e-mails): one hit gives "source : title - number", several
// give their numbers and "n Treffer". The subject is one line, whatever the
// titles hold.
#include "Output/OutputHit.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

struct HitMailText {
  QString subject;
  QString plain;
  std::u16string rtf;
};

// messageFormat: the hit's message format (5 proportional; others the fixed font).
HitMailText ComposeHitMailText(IOutputHit& hit, int messageFormat);
// At least one hit; messageFormat is the first hit's.
HitMailText ComposeHitsMailText(const std::vector<std::shared_ptr<IOutputHit>>& hits, int messageFormat);
