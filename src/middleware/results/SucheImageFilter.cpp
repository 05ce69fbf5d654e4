// The picture filter of a list: the list's pictures of a colour, a colour
// space, a structure, with or without faces, of an orientation, as a child
// of the list's kind that points back to the list it narrowed. Filters nest:
// a filter of a filtered list describes itself after the list it narrowed.
#include "middleware/results/DerivedTemplate.h"
#include "middleware/results/FollowUpParts.h"
#include "middleware/results/Suche.h"

#include "middleware/connection/OperationScope.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"

HRESULT CSucheCore::DoSucheImageFilter(ImageFilterColor ifColor, ImageFilterColorSpace ifColorSpace,
                                       ImageFilterSegments ifSegments, ImageFilterFaceTyp ifFaceTyp,
                                       ImageFilterOrientation ifOrientation, LONG calledByMainThread,
                                       IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return RunFollowUp<rpc_exception>(val, [&](const Binding& binding, CRechercheCore* parent, ISearchSessionHost*,
                                            CConnection& connection, ITemplateHost& templates) -> HRESULT {
    // Off (-1) goes as the 16-bit pattern of -1, every other value as its number.
    const auto wire = [](LONG value) { return static_cast<SHORT>(value); };
    const COperationScope operation(connection);
    InitAblage();
    const TemplateSession call = templates.Session();
    WORD newId = 0;
    DWORD count = 0;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr; // the trace's only
      return zav::trace::Traced_r_CreateRechercheImageFilter(
          target, client, call.sessionId, binding.rechercheId, wire(ifColor), wire(ifColorSpace), wire(ifSegments),
          wire(ifFaceTyp), wire(ifOrientation), &newId, &count, &range, error);
    });
    if (!connection.CheckError(rc, &status, 205, true, None, calledByMainThread != 0)) return S_OK;
    // The filtered list always has a template of its own, empty when this list has none.
    CComPtr<IZavSuchvorlage> vorlage = zavnet::FollowUpTemplate(Suchvorlage(), nullptr);
    if (!vorlage) vorlage = zavnet::NewTemplateOfKind(Product());
    if (!vorlage) ReportString(330, StopOp);
    const CString description = Description();
    CSucheCore* child = HandOutFollowUpChild(*parent, newId, SuchType::ImageFilter, vorlage, count, nullptr, val);
    if (!child) return S_OK;
    child->SetDescription(description.IsEmpty() ? zavnet::LoadResString(206)
                                                : zavnet::LoadResString(207) + description);
    std::lock_guard lock(child->m_Mutex);
    child->m_ParentImageFilter = static_cast<IZavSuche*>(this);
    return S_OK;
  });
}
