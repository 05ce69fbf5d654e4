#pragma once
// The popup "Search for highlighted term" of the message display: the
// sources of the user's lookup theme and, where external search is allowed,
// the external providers, each an entry of its own id range; a disabled
// placeholder while there is neither. Choosing an entry hands the term with
// its source to the pane, which looks the term up in a source or searches
// it, quoted, in a provider.
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <vector>

namespace searchterm {
constexpr UINT FirstSourceGroup = 34033;
constexpr UINT FirstProvider = 34134;
constexpr UINT Placeholder = 34235;
constexpr UINT ExternalPopup = 787;
constexpr int MaxEntries = 101;
} // namespace searchterm

// Messages to the pane (wParam: the source, IZavQuelle; lParam: const QString* term).
constexpr UINT WM_MELDUNG_SEARCHPROVIDER = 0xA276;
constexpr UINT WM_MELDUNG_LOOKUP = 0xA278;

struct SearchTermSource {
  QString name;
  CComPtr<IUnknown> source; // IZavQuelle
};

struct SearchTermSources {
  std::vector<SearchTermSource> groups;
  std::vector<SearchTermSource> providers;
};

struct SearchTermEntry {
  UINT id = 0;
  QString caption;
  bool external = false; // inside the external providers' popup
};

// The popup's entries: sources from 34033 and providers from 34134, at most
// 101 each; the placeholder alone when there are none.
std::vector<SearchTermEntry> SearchTermMenuEntries(const SearchTermSources& sources);

// The source of an entry's id, null outside the lists; lookup tells which list.
IUnknown* SearchTermSourceOf(const SearchTermSources& sources, UINT id, bool& lookup);
