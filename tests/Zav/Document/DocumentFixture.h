#pragma once
// The document with a view stand-in, the shared header and scripted
// services; logged in with the single-line tab groups created.
#include "StubView.h"
#include "support/UiTest.h"

namespace doctest {

struct Program {
  explicit Program(bool loggedIn = true) {
    services.app.loggedIn = loggedIn;
    view.Header().CreateTabGroups();
    view.Header().UpdateAppearance();
  }
  // Opens a tab of the type and shows it (its layout is built).
  int Open(int type, const QString& title = {}) {
    const int number = doc.OpenSearchTab(type, -1, title, false, false);
    if (number >= 0) view.ActivateSearchTab(type, number, false);
    return number;
  }
  CSearchTab* Active() const { return doc.GetActiveSearchTab(); }

  stubs::ScopedServices services;
  CZavDoc doc;
  stubs::StubView view{doc};
};

} // namespace doctest
