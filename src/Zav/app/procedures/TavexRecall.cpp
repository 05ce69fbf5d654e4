// The export plug-in's recall on a worker thread, so that a plug-in that
// fetches data for its export never holds up the windows.
#include "Output/TavexCaller.h"
#include "app/procedures/SearchProcedures.h"
#include "app/procedures/ThreadItems.h"

DWORD TavexRecall(void* block) {
  CThreadItems items(block);
  const auto request = items.Next<LPARAM>();
  PassStartBarrier(items.Barrier(), u"TavexRecall");
  CTavexCaller::DoRecall(request, true);
  return 0;
}
