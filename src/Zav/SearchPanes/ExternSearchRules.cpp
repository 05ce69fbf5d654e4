/*
 * Computes the layout and the order of the search providers from plain numbers and codes, without
 * touching a widget.
 */
#include "SearchPanes/ExternSearchRules.h"

namespace externsearch {

Arrangement Arrange(int fits, int n) {
  Arrangement a;
  auto show = [&](int buttons, int comboAt) {
    a.label = true;
    for (int i = 0; i < buttons; ++i) a.buttons[i] = true;
    a.filled = buttons;
    a.combo = comboAt >= 0;
    a.comboAt = comboAt;
  };
  // With fits 3 and five providers, two buttons are filled and the combo takes place 2 for the
  // other three. No room or no providers ends in hidden.
  if (fits >= 3 && n == 3) show(3, -1);
  else if (fits >= 2 && n == 2) show(2, -1);
  else if (fits >= 1 && n == 1) show(1, -1);
  else if (fits >= 3 && n > 3) show(2, 2);
  else if (fits == 2 && n > 2) show(1, 1);
  else if (fits == 1 && n > 1) show(0, 0);
  else a.hidden = true;
  return a;
}

std::vector<int> SortedProviders(const QStringList& codes, const QString& defaultCode) {
  std::vector<int> order;
  int first = -1;
  if (!defaultCode.isEmpty())
    for (int i = 0; i < codes.size() && first < 0; ++i)
      if (codes[i].compare(defaultCode, Qt::CaseInsensitive) == 0) first = i;
  if (first < 0) {
    for (int i = 0; i < codes.size(); ++i) order.push_back(i);
    return order;
  }
  // For the codes A, b, B and the default B the result is 1, 0.
  order.push_back(first);
  for (int i = 0; i < codes.size(); ++i)
    if (codes[i].compare(defaultCode, Qt::CaseInsensitive) != 0) order.push_back(i);
  return order;
}

} // namespace externsearch
