#include "MonitoringStation/Bar/NevoBarRules.h"

#include <algorithm>
#include <cmath>

namespace nevo_bar {

bool CompareSendButtons(const OrderKey& a, const OrderKey& b, const SortOptions& options) {
  if (!options.sorting) return a.position < b.position;
  const bool aConfigured = a.function == 0, bConfigured = b.function == 0;
  if (aConfigured != bConfigured) return aConfigured;
  if (!aConfigured) return a.position < b.position;
  const bool aMail = a.type == kTypeEMail, bMail = b.type == kTypeEMail;
  if (aMail != bMail) return aMail == options.emailTop;
  if (aMail) return a.offlineOrder < b.offlineOrder;
  if (a.online != b.online) return a.online;
  if (!a.online) return a.offlineOrder < b.offlineOrder;
  if (a.onlineOrder != b.onlineOrder) return a.onlineOrder < b.onlineOrder;
  if (a.type != b.type) return a.type > b.type;
  return a.shortName < b.shortName;
}

int OnlineOrderOnArrival(const OrderKey& button, const std::vector<OrderKey>& otherOnline) {
  bool sameType = false;
  int order = 0;
  for (const OrderKey& other : otherOnline) {
    if (other.type != button.type) continue;
    if (!sameType) order = other.onlineOrder;
    sameType = true;
    if (other.shortName < button.shortName) order = std::max(order, other.onlineOrder);
  }
  if (sameType) return order;
  bool any = false;
  for (const OrderKey& other : otherOnline) {
    if (!any) order = other.onlineOrder;
    any = true;
    if (other.type > button.type) order = std::min(order, other.onlineOrder);
  }
  return any ? order : button.position;
}

Geometry ComputeGeometry(int fontSize, int barHeight, int fixedButtons) {
  Geometry g;
  if (fontSize > 14) {
    g.buttonWidth = 80;
    g.buttonHeight = 52;
  }
  const double n = std::floor(static_cast<double>(barHeight - fixedButtons * g.buttonHeight) / g.buttonHeight);
  g.visibleSendButtons = n < 1 ? 0 : static_cast<int>(std::min<double>(n, kPoolSize));
  return g;
}

int AcceleratorIndex(QChar key) {
  if (key == u'0') return 9;
  if (key >= u'1' && key <= u'9') return key.unicode() - u'1';
  return -1;
}

States ComputeStates(const Selection& s) {
  States st;
  if (s.pane == Selection::kNone) return st;
  const bool one = s.count == 1, any = s.count > 0;
  st.anySelected = any;
  st.taskSelected = s.taskSelected;
  st.note = one;
  st.email = st.nevo = any;
  st.remove = any && !s.completeList;
  st.print = any;
  const bool result = s.pane == Selection::kList ? s.canOpenInZorb : any;
  st.zorb = result && any;
  st.zorbLocked = s.taskSelected;
  return st;
}

} // namespace nevo_bar
