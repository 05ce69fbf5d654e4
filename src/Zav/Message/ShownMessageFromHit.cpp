#include "Message/ShownMessageFromHit.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

constexpr KettenTyp kChainMessageAndDates = KTMeldungTermin;

CString Read(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  if (FAILED((hit->*getter)(&value))) return {};
  return value.ToString();
}

} // namespace

std::shared_ptr<CShownMessage> ShownMessageFromHit(IUnknown* object, int messageFormat) {
  if (!object) return nullptr;
  CComPtr<IZavTreffer> hit;
  if (FAILED(object->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&hit))) || !hit) return nullptr;
  auto shown = std::make_shared<CShownMessage>();
  shown->meldungsFormat = messageFormat;
  shown->text = Read(hit, &IZavTreffer::get_m_Text);
  shown->titel = Read(hit, &IZavTreffer::get_m_Titel);
  shown->key = Read(hit, &IZavTreffer::get_m_MeldungsKey);
  CComPtr<IZavQuelle> source;
  if (SUCCEEDED(hit->get_m_Quelle(&source)) && source) {
    CComBSTR name;
    if (SUCCEEDED(source->get_m_Name(&name))) shown->source = name.ToString();
  }
  // The worker holds its own reference to the hit while it counts.
  shown->countChain = [hit] {
    LONG count = 0;
    CComBSTR none;
    return SUCCEEDED(hit->DoSucheKette(none, kChainMessageAndDates, 0, &count)) ? static_cast<long>(count) : -1L;
  };
  return shown;
}
