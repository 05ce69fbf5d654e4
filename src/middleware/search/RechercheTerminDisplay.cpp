// The event-date session's display request: the terms of its calendar that a
// template would find, with their hits.
#include "middleware/search/DisplayCalls.h"
#include "middleware/search/RechercheTermin.h"
#include "middleware/templates/SuchvorlageKinds.h"

HRESULT CRechercheTermin::DoDisplay(IZavSuchvorlageTermin* suchvorlage, USHORT* errorPos, IZavDisplay** display) {
  zav::wire::_CSuchvorlageTermin record{};
  auto* vorlage = dynamic_cast<CSuchvorlageTermin*>(suchvorlage);
  return RunDisplay(TerminDisplayCall(vorlage, record), suchvorlage != nullptr, errorPos, display);
}
