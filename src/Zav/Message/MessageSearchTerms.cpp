/*
 * Maps sources to menu ids by position and a chosen id back to its source. Both directions need
 * the same lists in the same order, or an id leads to a different source.
 */
#include "Message/MessageSearchTerms.h"

#include "uikit/Strings.h"

#include <algorithm>

std::vector<SearchTermEntry> SearchTermMenuEntries(const SearchTermSources& sources) {
  std::vector<SearchTermEntry> entries;
  // The cap keeps the ranges apart: the last group id is 34033 + 100 = 34133, just below the first
  // provider.
  const std::size_t groups = std::min<std::size_t>(sources.groups.size(), searchterm::MaxEntries);
  const std::size_t providers = std::min<std::size_t>(sources.providers.size(), searchterm::MaxEntries);
  if (groups == 0 && providers == 0) {
    entries.push_back({searchterm::Placeholder, zui::loadString(searchterm::Placeholder), false});
    return entries;
  }
  for (std::size_t i = 0; i < groups; ++i)
    entries.push_back({searchterm::FirstSourceGroup + static_cast<UINT>(i), sources.groups[i].name, false});
  for (std::size_t i = 0; i < providers; ++i)
    entries.push_back({searchterm::FirstProvider + static_cast<UINT>(i), sources.providers[i].name, true});
  return entries;
}

IUnknown* SearchTermSourceOf(const SearchTermSources& sources, UINT id, bool& lookup) {
  auto in = [id](const std::vector<SearchTermSource>& list, UINT first) -> IUnknown* {
    if (id < first || id >= first + searchterm::MaxEntries) return nullptr;
    const std::size_t index = id - first;
    // An id within the range can still lie past the list: 34040 is index 7, null with five groups.
    return index < list.size() ? list[index].source.get() : nullptr;
  };
  lookup = id < searchterm::FirstProvider;
  return lookup ? in(sources.groups, searchterm::FirstSourceGroup) : in(sources.providers, searchterm::FirstProvider);
}
