#pragma once
// The pictures of many hits' attachments asked of the search in one
// request: every version of every hit, every attachment of each, in one
// format. The search keeps each picture with its attachment (and in the
// persistent cache), so the attachment's own request finds it later; the
// entries it cannot serve (no preview, not a picture) it drops itself.
#include "platform/com/Com.h"

#include <QString>

#include <utility>
#include <vector>

struct IZavSuche;
struct IZavTreffer;

// hits: each hit with its index in the search. Safe on a worker: it only
// reads the hits and calls the search, which guards its own state.
void FetchTrefferAttachments(IZavSuche* suche, const std::vector<std::pair<int, CComPtr<IZavTreffer>>>& hits,
                             const QString& format);
