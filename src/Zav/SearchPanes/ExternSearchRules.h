#pragma once
// How the external search pane lays out its providers: up to three
// buttons, and a combo box with the rest when there are more providers
// than buttons fit; and the order of the providers, the default one first.
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace externsearch {

constexpr int kButtons = 3;

struct Arrangement {
  bool label = false;
  std::array<bool, kButtons> buttons{};
  bool combo = false;
  int comboAt = -1;   // the button whose place the combo takes
  int filled = 0;     // the buttons that get a provider
  bool hidden = false; // nothing could be shown
};

// fits: the number of buttons whose right edge lies inside the pane;
// providers: how many there are.
Arrangement Arrange(int fits, int providers);

// The providers' order by their codes: the first whose code is the default
// (letter case aside) goes first, then every other in the order given; a
// second provider of the default's code is dropped.
std::vector<int> SortedProviders(const QStringList& codes, const QString& defaultCode);

} // namespace externsearch
