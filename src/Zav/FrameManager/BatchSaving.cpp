/*
 * Holds the program's one set of batch calls, created empty on first use.
 */
#include "FrameManager/BatchSaving.h"

CBatchSaving& BatchSaving() {
  static CBatchSaving saving;
  return saving;
}
