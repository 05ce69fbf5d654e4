#include "Visualisation/BusySteps.h"

#include <cmath>

namespace zvis {

int BusySteps::Reset() {
  if (mode != kBusy) {
    pos = 0;
    step = 1;
    return step;
  }
  pos = busyType == kLoopBackward ? numBlocks * (blockMode == kGrowingBar ? granularity : 1) : 0;
  step = busyType == kLoopBackward ? -1 : 1;
  return step;
}

void BusySteps::Step() {
  if (mode == kBusy) {
    const int n = blockMode == kOneBlock ? numBlocks : blockMode == kGrowingBar ? subSteps : 0;
    if (busyType == kBounce) {
      if (pos >= n - 1) step = -1;
      if (pos <= 0) step = 1;
    } else if (busyType == kLoopForward) {
      if (pos >= n - 1) pos = -1;
    } else if (busyType == kLoopBackward) {
      if (pos == 0) pos = n;
    }
  }
  pos += step;
}

void BusySteps::SetBusyType(int type) {
  busyType = type;
  if (mode != kBusy) return;
  if (type == kLoopForward) step = 1;
  if (type == kLoopBackward) step = -1;
}

void BusySteps::SetBlockMode(int value) {
  if (mode != kBusy) return;
  blockMode = value;
  Reset();
  if (blockMode == kGrowingBar) subSteps = granularity * numBlocks;
}

void BusySteps::SetGranularity(int value) {
  granularity = value;
  if (mode != kBusy) return;
  Reset();
  if (blockMode == kGrowingBar) subSteps = numBlocks * granularity;
}

BusySteps::Lit BusySteps::LitBlocks() const {
  Lit lit;
  double e = 0.0;
  if (mode == kBusy && blockMode == kOneBlock) {
    lit.single = pos;
    return lit;
  }
  if (mode == kBusy) {
    if (subSteps <= 0) return lit;
    e = static_cast<double>(pos) / subSteps * numBlocks;
  } else {
    // Counted from the lower bound, so a range that does not start at 0 fills from empty.
    const int width = upper - lower;
    if (width <= 0) return lit;
    e = static_cast<double>(pos - lower) / width * numBlocks;
  }
  if (e < 0) e = 0;
  lit.full = static_cast<int>(e);
  lit.fraction = e - lit.full;
  return lit;
}

} // namespace zvis
