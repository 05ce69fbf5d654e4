// The one place that reads a hit's values for its row. A getter is called
// when the hit interface has it; the hit object answers E_NOTIMPL for values
// it does not build yet, and both leave the value empty.
#include "HitList/Control/TrefferFields.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <type_traits>

namespace {

// A getter's failure other than "not offered" ends the reading.
bool Offered(HRESULT hr) {
  // Tested ahead of FAILED because E_NOTIMPL is itself a failure code and would otherwise be
  // thrown.
  if (hr == E_NOTIMPL) return false;
  if (FAILED(hr)) throw _com_error(hr);
  return true;
}

QString Qt16(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

template <class Getter>
QString Text(IZavTreffer* hit, Getter getter) {
  // CComBSTR owns the string the getter writes through m_str and frees it on every way out, also
  // when Offered throws.
  CComBSTR value;
  return Offered(getter(hit, &value.m_str)) ? Qt16(value) : QString();
}

// The value type of a getter's out parameter.
template <class F>
struct OutOf;
// Matches a pointer to a COM method with a single out parameter and deduces what it points to: a
// method taking LONG* gives LONG. HIT_NUMBER declares its local variable with this type, so the
// getter writes into a variable of exactly the size it expects.
template <class C, class A>
struct OutOf<HRESULT (C::*)(A*)> {
  using type = A;
};

// Returns the fallback itself when the getter answers E_NOTIMPL, not the variable passed in:
// HIT_NUMBER stores its converted local even after a failed call, so the variable may already be
// 0. A hit that answers so for its priority therefore still gets 5.
template <class T, class Getter>
T Value(IZavTreffer* hit, Getter getter, T fallback) {
  T value = fallback;
  return Offered(getter(hit, &value)) ? value : fallback;
}

// Each part is read on its own, so one that is not offered keeps its default from TrefferTime: a
// time without a month keeps month -1, one without a minute keeps minute -1. No time object at all
// gives nullopt.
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

// The step through unsigned char keeps characters above 127 intact where char is signed: 0xE4
// becomes U+00E4, while a direct cast would give U+FFE4. Zero becomes the null QChar that stands
// for none.
QChar CharOf(char c) { return c ? QChar(static_cast<char16_t>(static_cast<unsigned char>(c))) : QChar(); }

} // namespace

// A getter of the hit interface (texts and objects), E_NOTIMPL where the
// interface has no such member.
#define HIT_GETTER(member)                                             \
  [](auto* t, auto* out) -> HRESULT {                                  \
    if constexpr (requires { t->member(out); }) return t->member(out); \
    else return E_NOTIMPL;                                             \
  }
// The same for numbers, characters and enumerations, read in the getter's
// own type and handed out converted.
#define HIT_NUMBER(member)                                                  \
  [](auto* t, auto* out) -> HRESULT {                                       \
    using T = std::remove_pointer_t<decltype(t)>;                           \
    if constexpr (requires { &T::member; }) {                               \
      typename OutOf<decltype(&T::member)>::type value{};                   \
      const HRESULT hr = t->member(&value);                                 \
      *out = static_cast<std::remove_pointer_t<decltype(out)>>(value);      \
      return hr;                                                            \
    } else {                                                                \
      return E_NOTIMPL;                                                     \
    }                                                                       \
  }

// Builds the result from defaults, so a null hit returns them unchanged. A failure other than
// E_NOTIMPL throws out of the middle, and the caller then gets no partly filled result. The
// fallbacks given to Value repeat the defaults of TrefferFields; change both together, or a null
// hit and a hit that offers nothing will differ.
TrefferFields ReadTrefferFields(IZavTreffer* hit) {
  TrefferFields f;
  if (!hit) return f;
  f.typ = Value<LONG>(hit, HIT_NUMBER(get_m_Typ), 84);
  f.titel = Text(hit, HIT_GETTER(get_m_Titel));
  f.spaltenheader = Text(hit, HIT_GETTER(get_m_Spaltenheader));
  f.header = Text(hit, HIT_GETTER(get_m_Header));
  f.vorschau = Text(hit, HIT_GETTER(get_m_Vorschau));
  f.meldungsnummer = Text(hit, HIT_GETTER(get_m_Meldungsnummer));
  f.ressort = Text(hit, HIT_GETTER(get_m_Ressort));
  f.zweitRessort = Text(hit, HIT_GETTER(get_m_ZweitRessort));
  f.mutation = Text(hit, HIT_GETTER(get_m_Mutation));
  f.seite = Text(hit, HIT_GETTER(get_m_Seite));
  f.publikation = Text(hit, HIT_GETTER(get_m_Publikation));
  f.uhrzeit = Text(hit, HIT_GETTER(get_m_Uhrzeit));
  f.ort = Text(hit, HIT_GETTER(get_m_Ort));
  f.stichwort = Text(hit, HIT_GETTER(get_m_Stichwort));
  f.wochentag = Text(hit, HIT_GETTER(get_m_Wochentag));
  f.veranstaltungsart = Text(hit, HIT_GETTER(get_m_Veranstaltungsart));
  f.bildBericht = Text(hit, HIT_GETTER(get_m_BildBericht));
  f.grafikBericht = Text(hit, HIT_GETTER(get_m_GrafikBericht));
  f.videoBericht = Text(hit, HIT_GETTER(get_m_VideoBericht));
  f.author = Text(hit, HIT_GETTER(get_m_Author));
  f.topChannel = Text(hit, HIT_GETTER(get_m_TopChannel));
  f.service = Text(hit, HIT_GETTER(get_m_Service));
  f.catchWord = Text(hit, HIT_GETTER(get_m_CatchWord));
  f.embargo = Text(hit, HIT_GETTER(get_m_Embargo));
  f.storytype = Text(hit, HIT_GETTER(get_m_Storytype));
  f.affinity = Text(hit, HIT_GETTER(get_m_Affinity));
  f.filtername = Text(hit, HIT_GETTER(get_m_Filtername));
  f.quellenKuerzel = Text(hit, HIT_GETTER(get_m_QuellenKuerzel));
  f.stammQuellenKuerzel = Text(hit, HIT_GETTER(get_m_StammQuellenKuerzel));
  f.prio = Value<LONG>(hit, HIT_NUMBER(get_m_Prio), 5);
  f.prioChar = CharOf(Value<char>(hit, HIT_NUMBER(get_m_PrioChar), 0));
  f.kettenartChar = CharOf(Value<char>(hit, HIT_NUMBER(get_m_KettenartChar), 0));
  f.laenge = Value<LONG>(hit, HIT_NUMBER(get_m_Laenge), 0);
  f.wordCount = Value<LONG>(hit, HIT_NUMBER(get_m_WordCount), 0);
  f.uvoBericht = Value<LONG>(hit, HIT_NUMBER(get_m_UvoBericht), 0);
  f.zusatztext = Value<LONG>(hit, HIT_NUMBER(get_m_Zusatztext), 0);
  f.kostenpflichtig = Value<LONG>(hit, HIT_NUMBER(get_m_Kostenpflichtig), 0);
  f.nrOfMutations = Value<LONG>(hit, HIT_NUMBER(get_m_NrOfMutations), 1);
  f.nevoNoteExist = Value<LONG>(hit, HIT_NUMBER(get_m_NevoNoteExist), 0) != 0;
  f.nevoCategory = Value<USHORT>(hit, HIT_NUMBER(get_m_NevoCategory), 0);
  // Asked for these two kinds only; with every other kind taskOwned stays false without a call.
  if (f.typ == 82 || f.typ == 73) f.taskOwned = Value<LONG>(hit, HIT_NUMBER(IsTaskOwned), 0) != 0;
  CComPtr<IZavSuchzeit> time;
  // Called directly, so the interface must declare this getter for the code to compile; the
  // modification time below goes through HIT_GETTER and may be missing from it.
  if (Offered(hit->get_m_Time(&time))) f.time = TimeOf(time);
  CComPtr<IZavSuchzeit> changed;
  if (Offered(HIT_GETTER(get_m_LastModifiedTime)(hit, &changed))) f.lastModified = TimeOf(changed);
  CComPtr<IZavQuelle> quelle;
  // Success with a null source is possible and leaves quelleTitelanzeige absent, which callers can
  // tell from a source whose title is empty.
  if (Offered(hit->get_m_Quelle(&quelle)) && quelle) {
    CComBSTR name;
    if (Offered(quelle->get_m_Titelanzeige(&name))) f.quelleTitelanzeige = Qt16(name);
    // The hit's own code wins; the source's code only fills the gap, so this must run after the
    // texts above have been read.
    if (f.quellenKuerzel.isEmpty()) {
      CComBSTR code;
      if (Offered(quelle->get_m_Kuerzel(&code))) f.quellenKuerzel = Qt16(code);
    }
  }
  // Attachments that come by a request of their own are not fetched for a row.
  LONG external = 0;
  if (Offered(hit->get_m_ExtAttachments(&external)) && external) {
    // With -1 the type list stays empty, and neither the count nor a single attachment is asked
    // for.
    f.nrOfAttachments = -1;
  } else {
    LONG count = 0;
    // If the count is not offered, nrOfAttachments keeps 0 and the loop below does not run.
    if (Offered(hit->get_m_NrOfAttachments(&count))) f.nrOfAttachments = count;
    for (LONG i = 0; i < f.nrOfAttachments; ++i) {
      CComPtr<IZavAnhang> anhang;
      // Uses FAILED instead of Offered, so an attachment that cannot be fetched is skipped and
      // does not end the whole reading. attachmentTypes can therefore be shorter than
      // nrOfAttachments, and a position in it need not be the attachment's index.
      if (FAILED(hit->get_m_Attachment(i, &anhang)) || !anhang) continue;
      CComBSTR typ;
      if (Offered(anhang->get_m_Typ(&typ))) f.attachmentTypes.push_back(Qt16(typ));
    }
  }
  return f;
}

// Answers from the hit's own flag first and walks the editions only when that is not set, stopping
// at the first one read.
bool ReadTrefferRead(IZavTreffer* hit) {
  if (!hit) return false;
  if (Value<LONG>(hit, HIT_NUMBER(get_m_Gelesen), 0) != 0) return true;
  // A count of 1, which is also the fallback when the value is not offered, skips the loop: with
  // fewer than two editions the hit's own flag has already given the answer.
  const LONG editions = Value<LONG>(hit, HIT_NUMBER(get_m_NrOfMutations), 1);
  // Generic on purpose: only because t has a deduced type can the requires test turn a missing
  // member into E_NOTIMPL. With a concrete pointer type it would be a compile error.
  auto editionAt = [](auto* t, LONG index, IZavTreffer** out) -> HRESULT {
    if constexpr (requires { t->get_m_GetMutationAt(index, out); }) return t->get_m_GetMutationAt(index, out);
    else return E_NOTIMPL;
  };
  // An edition read counts; the count is read again before each step.
  for (LONG i = 0; editions >= 2 && i < Value<LONG>(hit, HIT_NUMBER(get_m_NrOfMutations), 1); ++i) {
    CComPtr<IZavTreffer> edition;
    // E_NOTIMPL for an edition ends the walk, whereas a null edition is merely passed over and the
    // next one tried.
    if (!Offered(editionAt(hit, i, &edition))) break;
    if (edition && Value<LONG>(edition.get(), HIT_NUMBER(get_m_Gelesen), 0) != 0) return true;
  }
  return false;
}

#undef HIT_GETTER
#undef HIT_NUMBER
