#pragma once
// What the hit-list dialog reads of the pane that holds it: the pane's
// recherche type and its search's hits, asked without waiting. Everything
// else travels as the dialog's messages to the pane.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

class ITrefferListeHost {
 public:
  virtual ~ITrefferListeHost() = default;
  virtual int HostRechercheTyp() = 0;
  // The search's hit count, -1 without a search.
  virtual int HostTrefferCount() = 0;
  // The hit at a search index when the search holds it loaded; null otherwise.
  virtual CComPtr<IZavTreffer> HostLoadedTreffer(int searchIndex) = 0;
};
