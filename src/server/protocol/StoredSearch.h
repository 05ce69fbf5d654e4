#pragma once
// The search a stored template describes: its term, its sources (and, for
// the agency product, its sections) and its period, read from the stored
// record. Shared by the searches by a stored template and the alarms.
#include <optional>

#include "server/query/SearchQuery.h"
#include "server/store/TemplateStore.h"

class CMemPool;

namespace zav::server {

// Nothing when the stored record cannot be read (or is of an event-calendar template).
std::optional<SearchTemplate> SearchOfStored(const StoredTemplate& stored, CMemPool& pool);

} // namespace zav::server
