#pragma once
// The program actions the server's start page links to: a product's search
// tab, or a display search, by the ZAV_ parameters of the link's query.
#include "app/instance/DisplaySearchRequest.h"

#include <QString>

struct StartPageLink {
  enum class Kind { None, ProductTab, DisplaySearch };
  Kind kind = Kind::None;
  // The main frame's search-tab type: 0 news agencies, 1 all sources, 2
  // event dates, 7 no tab.
  int tabType = 7;
  // For a display search: the fields of the link, each cut to its capacity.
  CDisplaySearchRequest request;
};

// What the address asks of the program; None for an ordinary link, which
// the browser follows.
StartPageLink ReadStartPageLink(const QString& address);
