/*
 * Gathers the attachments of the given hits' versions into the search's fetch selection and then
 * runs that selection with one call. The selection is state kept by the search, so it is cleared
 * before it is filled and again after the fetch.
 */
#include "HitList/Shared/AttachmentFetch.h"

#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <algorithm>

void FetchTrefferAttachments(IZavSuche* suche, const std::vector<std::pair<int, CComPtr<IZavTreffer>>>& hits,
                             const QString& format) {
  if (!suche || hits.empty()) return;
  const CComBSTR word(format.toStdU16String().c_str());
  suche->ClearAnhangFetchSelection();
  for (const auto& [index, hit] : hits) {
    if (!hit) continue;
    LONG versions = 0;
    if (FAILED(hit->get_m_NrOfMutations(&versions))) versions = 0;
    // A hit without editions is its own one version, known by no name.
    const LONG count = std::max<LONG>(versions, 1);
    for (LONG v = 0; v < count; ++v) {
      CComPtr<IZavTreffer> version;
      CComBSTR name;
      // With 3 versions, v runs from 0 to 2 and each is asked for its name; with 0 or 1 the hit
      // itself is used and name stays null.
      if (versions > 1) {
        if (FAILED(hit->get_m_GetMutationAt(v, &version)) || !version) continue;
        version->get_m_Mutation(&name.m_str);
      } else {
        version = hit;
      }
      LONG attachments = 0;
      if (FAILED(version->get_m_NrOfAttachments(&attachments))) continue;
      for (LONG k = 0; k < attachments; ++k) suche->AddAnhangFetchSelection(index, name, k, word);
    }
  }
  suche->DoAnhangFetchSelection();
  suche->ClearAnhangFetchSelection();
}
