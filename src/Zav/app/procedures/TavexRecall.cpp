// The export plug-in's recall on a worker thread, so that a plug-in that
// fetches data for its export never holds up the windows.
#include "Output/TavexCaller.h"
#include "app/procedures/SearchProcedures.h"

DWORD TavexRecall(const LPARAM& request, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"TavexRecall");
  CTavexCaller::DoRecall(request, true);
  return 0;
}
