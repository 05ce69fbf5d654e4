/*
 * Copies a search hit's title, time, source and attachment details out of its COM interfaces into
 * a plain TrefferFields value. Offered sorts the getters' results: a property answered with
 * E_NOTIMPL keeps its default, while another failure leaves as a _com_error, so the caller then
 * gets no half-filled value.
 */
#include "HitList/TrefferFields.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

// A getter's failure other than "not offered" ends the reading.
bool Offered(HRESULT hr) {
  if (hr == E_NOTIMPL) return false;
  if (FAILED(hr)) throw _com_error(hr);
  return true;
}

QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  if (!Offered((hit->*getter)(&value))) return {};
  return QString::fromStdU16String(std::u16string(value.view()));
}

// The parts are read independently, so a time that offers a year but no minute keeps the default
// minute.
std::optional<TrefferTime> TimeOf(IZavSuchzeit* time) {
  if (!time) return std::nullopt;
  TrefferTime t;
  LONG v = 0;
  if (Offered(time->get_m_Jahr(&v))) t.year = v;
  if (Offered(time->get_m_Monat(&v))) t.month = v;
  if (Offered(time->get_m_Tag(&v))) t.day = v;
  if (Offered(time->get_m_Stunde(&v))) t.hour = v;
  if (Offered(time->get_m_Minute(&v))) t.minute = v;
  return t;
}

} // namespace

TrefferFields ReadTrefferFields(IZavTreffer* hit) {
  TrefferFields f;
  if (!hit) return f;
  f.titel = Text(hit, &IZavTreffer::get_m_Titel);
  CComPtr<IZavSuchzeit> time;
  if (Offered(hit->get_m_Time(&time))) f.time = TimeOf(time);
  CComPtr<IZavQuelle> quelle;
  if (Offered(hit->get_m_Quelle(&quelle)) && quelle) {
    CComBSTR name;
    if (Offered(quelle->get_m_Titelanzeige(&name))) f.quelleTitelanzeige = QString::fromStdU16String(std::u16string(name.view()));
    CComBSTR code;
    if (Offered(quelle->get_m_Kuerzel(&code))) f.quellenKuerzel = QString::fromStdU16String(std::u16string(code.view()));
  }
  LONG external = 0;
  if (Offered(hit->get_m_ExtAttachments(&external)) && external) {
    // With the external flag set neither the count nor the types are read; -1 is therefore a
    // marker, not a size to loop over.
    f.nrOfAttachments = -1;
  } else {
    LONG count = 0;
    if (Offered(hit->get_m_NrOfAttachments(&count))) f.nrOfAttachments = count;
    for (LONG i = 0; i < f.nrOfAttachments; ++i) {
      CComPtr<IZavAnhang> anhang;
      // A failing attachment is skipped, so positions can shift: with three attachments and the
      // second failing, attachmentTypes[1] belongs to the third.
      if (FAILED(hit->get_m_Attachment(i, &anhang)) || !anhang) continue;
      CComBSTR typ;
      if (Offered(anhang->get_m_Typ(&typ))) f.attachmentTypes.push_back(QString::fromStdU16String(std::u16string(typ.view())));
    }
  }
  return f;
}

bool ReadTrefferRead(IZavTreffer*) { return false; }
