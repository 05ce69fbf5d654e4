#include "app/procedures/HitPreload.h"

namespace {

// Puts the search's parallel mode back, also when the read failed.
class ParallelModeScope {
 public:
  ParallelModeScope(IZavSuche* suche, bool parallel) : m_Suche(parallel ? suche : nullptr) {
    if (!m_Suche) return;
    zav::com::Check(m_Suche->get_m_ParallelMode(&m_Saved));
    zav::com::Check(m_Suche->put_m_ParallelMode(1));
  }
  ~ParallelModeScope() {
    if (m_Suche) m_Suche->put_m_ParallelMode(m_Saved);
  }
  ParallelModeScope(const ParallelModeScope&) = delete;
  ParallelModeScope& operator=(const ParallelModeScope&) = delete;

 private:
  IZavSuche* m_Suche;
  LONG m_Saved = 0;
};

} // namespace

void PreloadTreffer(IZavSuche* suche, bool last, bool parallel) {
  if (!suche) return;
  LONG count = 0;
  zav::com::Check(suche->get_m_NrOfTreffer(&count));
  if (count <= 0) return;
  const ParallelModeScope mode(suche, parallel);
  CComPtr<IZavTreffer> hit;
  zav::com::Check(suche->get_m_Treffer(last ? count - 1 : 0, 0, &hit));
  if (!hit) return;
  CComBSTR titel; // read only to have the hit and its block loaded
  zav::com::Check(hit->get_m_Titel(&titel));
}
