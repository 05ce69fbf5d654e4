/*
 * Copies a middleware hit into a display record in one pass. The hit is first switched to the
 * requested format, because the text read afterwards depends on it. Plain values are copied at
 * once, and a getter that fails leaves its field empty or at its default. The abstract and the
 * chain count stay as callbacks that ask the hit when they are called.
 */
#include "Message/ShownMessageFromHit.h"

#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <algorithm>

namespace {

constexpr KettenTyp kChainMessageAndDates = KTMeldungTermin;

// Calls one string getter of the hit, passed as a member pointer. A failing getter gives an empty
// string, so callers can't tell failure from an empty value.
CString Read(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  if (FAILED((hit->*getter)(&value))) return {};
  return value.ToString();
}

} // namespace

std::shared_ptr<CShownMessage> ShownMessageFromHit(IUnknown* object, int messageFormat, IZavConnection* connection) {
  if (!object) return nullptr;
  CComPtr<IZavTreffer> hit;
  if (FAILED(object->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&hit))) || !hit) return nullptr;
  auto shown = std::make_shared<CShownMessage>();
  // The hit is asked in the pane's format and says which one it has: a hit
  // without an HTML page answers with another.
  hit->put_m_MeldungsFormat(static_cast<MeldungsFormat>(messageFormat));
  MeldungsFormat format = static_cast<MeldungsFormat>(messageFormat);
  // If the hit can't name its format, the requested one is assumed. The template block below tests
  // this answer and not the request, so a hit that falls back from HTML gets no page.
  shown->meldungsFormat = SUCCEEDED(hit->get_m_MeldungsFormat(&format)) ? static_cast<int>(format) : messageFormat;
  shown->text = Read(hit, &IZavTreffer::get_m_Text);
  if (connection && shown->meldungsFormat == VollFormatHTML) {
    CComBSTR page;
    if (SUCCEEDED(connection->get_m_HTMLTemplateMeldungsHTML(&page))) shown->htmlTemplate = page.ToString();
    CComBSTR savePage;
    if (SUCCEEDED(connection->get_m_HTMLTemplateMeldungsHTMLSave(&savePage))) shown->htmlSaveTemplate = savePage.ToString();
    CComBSTR styleSheet;
    if (SUCCEEDED(connection->get_m_FilenameCSSMeldungsHTML(&styleSheet))) shown->htmlStyleSheetFile = styleSheet.ToString();
  }
  char kettenart = 0;
  if (SUCCEEDED(hit->get_m_Kettenart(&kettenart))) shown->kettenart = kettenart;
  LONG highlighting = 0;
  shown->tripHighlighting = SUCCEEDED(hit->get_m_TripHighlighting(&highlighting)) && highlighting != 0;
  trefferTyp typ{};
  if (SUCCEEDED(hit->get_m_Typ(&typ))) shown->typ = static_cast<int>(typ);
  shown->emailMessageId = Read(hit, &IZavTreffer::get_m_EMailMessageId);
  // Mailbox and address are asked for only when there is a mail id; other messages keep them
  // empty.
  if (!shown->emailMessageId.IsEmpty()) {
    shown->emailMailbox = Read(hit, &IZavTreffer::get_m_EMailMailBox);
    shown->emailClientUrl = Read(hit, &IZavTreffer::get_m_EMailLotusNotesUrl);
  }
  shown->number = Read(hit, &IZavTreffer::get_m_Meldungsnummer);
  shown->titel = Read(hit, &IZavTreffer::get_m_Titel);
  shown->key = Read(hit, &IZavTreffer::get_m_MeldungsKey);
  CComPtr<IZavQuelle> source;
  if (SUCCEEDED(hit->get_m_Quelle(&source)) && source) {
    CComBSTR name;
    if (SUCCEEDED(source->get_m_Name(&name))) shown->source = name.ToString();
  }
  // The lambda copies the smart pointer, so the hit lives as long as the record or a copy of this
  // callback.
  shown->abstractText = [hit](int lines) {
    CComBSTR abstract;
    // The clamp comes before the narrowing cast: 0 asks for 1 line and 65536 for 65535, where a
    // bare cast would turn 65536 into 0.
    if (FAILED(hit->GetAbstract(static_cast<USHORT>(std::clamp(lines, 1, 0xFFFF)), &abstract))) return CString();
    return abstract.ToString();
  };
  // The worker holds its own reference to the hit while it counts.
  shown->countChain = [hit] {
    LONG count = 0;
    CComBSTR none;
    return SUCCEEDED(hit->DoSucheKette(none, kChainMessageAndDates, 0, &count)) ? static_cast<long>(count) : -1L;
  };
  return shown;
}
