#pragma once
// The busy indicator's motion without a window: one moving block that
// bounces or loops, or a growing bar of blocks in sub-steps, and in
// progress mode the share of a range. Which blocks are lit follows from
// the position alone.
namespace zvis {

struct BusySteps {
  enum Mode { kBusy = 1, kProgress = 2 };
  enum BusyType { kBounce = 1, kLoopForward = 2, kLoopBackward = 4 };
  enum BlockMode { kOneBlock = 1, kGrowingBar = 2 };

  int numBlocks = 10;
  int step = 1;
  int pos = 0;
  int mode = kBusy;
  int lower = 0;
  int upper = 100;
  int busyType = kBounce;
  int blockMode = kOneBlock;
  int granularity = 5;
  int subSteps = 50;

  // Back to the start of the motion; the new direction.
  int Reset();
  // One animation step.
  void Step();
  void SetBusyType(int type);
  void SetBlockMode(int blockModeValue);
  void SetGranularity(int value);

  // What the row shows: blocks 0 … full-1 lit, block `full` partly lit by
  // `fraction` of a block (0 none); with one moving block only `single`.
  struct Lit {
    int single = -1;
    int full = 0;
    double fraction = 0.0;
  };
  Lit LitBlocks() const;
};

} // namespace zvis
