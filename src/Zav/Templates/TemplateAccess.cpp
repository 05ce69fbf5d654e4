/*
 * Reads template properties through the middleware's COM getters and turns them into Qt text,
 * numbers and smart pointers. A null template, info or filter is mostly answered with an empty or
 * neutral value, so lookups can be chained without tests in between. A call that fails is
 * different: Check raises it as an exception. RunGuarded is the counterpart that catches this
 * exception at the edge of a user action and shows it. IsSameQuery compares two templates field by
 * field and stops at the first difference.
 */
#include "Templates/TemplateAccess.h"

#include "Templates/TemplateServices.h"
#include "uikit/MessageBox.h"

#include <set>

namespace {

using zav::com::Check;

// Takes any callable that fills a BSTR* and returns an HRESULT, so the same code serves infos,
// templates and list elements. The CComBSTR owns the returned string and frees it.
template <typename Getter>
QString TextOf(Getter get) {
  CComBSTR text;
  Check(get(&text));
  return QText(text);
}

template <typename Element>
using ElementGetter = HRESULT (IZavSuchvorlage::*)(LONG, Element**);

// Same number of elements, and each of the current one's Kuerzel among the listed one's.
template <typename Element>
bool SameSet(IZavSuchvorlage* current, IZavSuchvorlage* listed, HRESULT (IZavSuchvorlage::*count)(LONG*),
             ElementGetter<Element> element) {
  // Order plays no part: {A, B} matches {B, A}, while {A, B} against {A, C} fails at B. Equal
  // counts plus a look in one direction are enough as long as a Kuerzel occurs once per template.
  LONG mine = 0, theirs = 0;
  Check((current->*count)(&mine));
  Check((listed->*count)(&theirs));
  if (mine != theirs) return false;
  auto kuerzel = [&](IZavSuchvorlage* from, LONG i) {
    CComPtr<Element> item;
    Check((from->*element)(i, &item));
    // A missing element takes part with an empty key instead of ending the comparison.
    if (!item) return QString();
    return TextOf([&](BSTR* out) { return item->get_m_Kuerzel(out); });
  };
  std::set<QString> listedKeys;
  for (LONG i = 0; i < theirs; ++i) listedKeys.insert(kuerzel(listed, i));
  for (LONG i = 0; i < mine; ++i)
    if (!listedKeys.count(kuerzel(current, i))) return false;
  return true;
}

bool SameTime(IZavSuchzeit* a, IZavSuchzeit* b) {
  // Two missing times are equal; one missing time differs from any that is present.
  if (!a || !b) return a == b;
  // Starts as unequal, so only a 0 from Compare makes the times the same.
  LONG result = -1;
  Check(a->Compare(b, &result));
  return result == 0;
}

} // namespace

QString QText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
CComBSTR ToBstr(const QString& text) { return CComBSTR(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size())); }

// Null in gives null out, which lets NameOf and OwnerOf of a null template end in an empty string.
CComPtr<IZavSuchvorlageInfo> InfoOf(IZavSuchvorlage* suchvorlage) {
  CComPtr<IZavSuchvorlageInfo> info;
  if (suchvorlage) Check(suchvorlage->get_m_Info(&info));
  return info;
}

QString NameOf(IZavSuchvorlageInfo* info) {
  return info ? TextOf([&](BSTR* out) { return info->get_m_Name(out); }) : QString();
}
QString OwnerOf(IZavSuchvorlageInfo* info) {
  return info ? TextOf([&](BSTR* out) { return info->get_m_User(out); }) : QString();
}
QString NameOf(IZavSuchvorlage* suchvorlage) { return NameOf(InfoOf(suchvorlage)); }
QString OwnerOf(IZavSuchvorlage* suchvorlage) { return OwnerOf(InfoOf(suchvorlage)); }
QString SuchbegriffOf(IZavSuchvorlage* suchvorlage) {
  return suchvorlage ? TextOf([&](BSTR* out) { return suchvorlage->get_m_Suchbegriff(out); }) : QString();
}

bool HasOnlyAgenturQuellen(IZavSuchvorlage* suchvorlage) {
  if (!suchvorlage) return true;
  LONG count = 0;
  Check(suchvorlage->get_m_NrOfQuellen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    Check(suchvorlage->get_m_Quelle(i, &quelle));
    // The preset type makes a missing source entry count as an agency. The loop ends at the first
    // source of another type.
    QuellenTyp typ = QTAgentur;
    if (quelle) Check(quelle->get_m_QuellenTyp(&typ));
    if (typ != QTAgentur) return false;
  }
  return true;
}

// A null template gives a null filter even with create set, so callers still have to test the
// result for that case.
CComPtr<IZavAlarmfilter> AlarmfilterOf(IZavSuchvorlage* suchvorlage, bool create) {
  CComPtr<IZavAlarmfilter> filter;
  if (!suchvorlage) return filter;
  Check(suchvorlage->get_m_Alarmfilter(&filter));
  if (!filter && create) {
    Check(suchvorlage->MakeAlarmfilter(&filter));
    // A call that reports success but delivers no filter is raised as an error, so with create a
    // non-null template never yields null.
    if (!filter) Check(E_POINTER);
    // Attaching makes the new filter part of the template; the next call then finds it through the
    // getter and makes no second one.
    Check(suchvorlage->putref_m_Alarmfilter(filter));
  }
  return filter;
}

CComPtr<IZavDigestfilter> DigestfilterOf(IZavSuchvorlage* suchvorlage) {
  CComPtr<IZavDigestfilter> filter;
  if (suchvorlage) Check(suchvorlage->get_m_Digestfilter(&filter));
  return filter;
}

// The getter is chosen by the caller as a member pointer, one function for all LONG properties of
// the filter. Without a filter the preset 0 is returned.
LONG AlarmFlag(IZavAlarmfilter* filter, HRESULT (IZavAlarmfilter::*get)(LONG*)) {
  LONG value = 0;
  if (filter) Check((filter->*get)(&value));
  return value;
}

QString AlarmText(IZavAlarmfilter* filter, HRESULT (IZavAlarmfilter::*get)(BSTR*)) {
  CComBSTR value;
  if (filter) Check((filter->*get)(&value));
  return QText(value);
}

// A copy with the same name and owner is not found, as objects are compared and not their
// contents. The index fits the list as it is now and has to be looked up again once the list
// changes.
LONG IndexOfSuchvorlage(IZavRecherche* recherche, IZavSuchvorlage* suchvorlage) {
  if (!recherche || !suchvorlage) return -1;
  LONG count = 0;
  Check(recherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuchvorlage> listed;
    Check(recherche->get_m_Suchvorlage(i, &listed));
    if (listed && listed.IsEqualObject(suchvorlage)) return i;
  }
  return -1;
}

bool IsSameQuery(IZavSuchvorlage* current, IZavSuchvorlage* listed) {
  // Even two null templates are not the same query.
  if (!current || !listed) return false;
  auto time = [](IZavSuchvorlage* from, HRESULT (IZavSuchvorlage::*get)(IZavSuchzeit**)) {
    CComPtr<IZavSuchzeit> t;
    Check((from->*get)(&t));
    return t;
  };
  // Times, texts and numbers come first because each costs one call per template; the sets below
  // need a call or more per element.
  if (!SameTime(time(current, &IZavSuchvorlage::get_m_SuchzeitVon), time(listed, &IZavSuchvorlage::get_m_SuchzeitVon)))
    return false;
  if (!SameTime(time(current, &IZavSuchvorlage::get_m_SuchzeitBis), time(listed, &IZavSuchvorlage::get_m_SuchzeitBis)))
    return false;
  using TextGetter = HRESULT (IZavSuchvorlage::*)(BSTR*);
  for (TextGetter get : {&IZavSuchvorlage::get_m_Suchbegriff, &IZavSuchvorlage::get_m_Firmenname,
                         &IZavSuchvorlage::get_m_Management, &IZavSuchvorlage::get_m_Branche,
                         &IZavSuchvorlage::get_m_Klassifizierung}) {
    // A missing text reads as an empty one.
    if (TextOf([&](BSTR* out) { return (current->*get)(out); }) !=
        TextOf([&](BSTR* out) { return (listed->*get)(out); }))
      return false;
  }
  using NumberGetter = HRESULT (IZavSuchvorlage::*)(LONG*);
  for (NumberGetter get : {&IZavSuchvorlage::get_m_Stemming, &IZavSuchvorlage::get_m_PLZVon,
                           &IZavSuchvorlage::get_m_PLZBis, &IZavSuchvorlage::get_m_BeschaeftigteVon,
                           &IZavSuchvorlage::get_m_BeschaeftigteBis, &IZavSuchvorlage::get_m_UmsatzVon,
                           &IZavSuchvorlage::get_m_UmsatzBis}) {
    LONG a = 0, b = 0;
    Check((current->*get)(&a));
    Check((listed->*get)(&b));
    if (a != b) return false;
  }
  // The && chain stops at the first set that differs, so the remaining lists are not fetched.
  return SameSet<IZavQuelle>(current, listed, &IZavSuchvorlage::get_m_NrOfQuellen, &IZavSuchvorlage::get_m_Quelle) &&
         SameSet<IZavDBEntry>(current, listed, &IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort) &&
         SameSet<IZavDBEntry>(current, listed, &IZavSuchvorlage::get_m_NrOfMutationen, &IZavSuchvorlage::get_m_Mutation);
}

// Catches _com_error only; an exception of another type passes through to the caller. When false
// comes back the message has already been shown, so callers need not report it again.
bool RunGuarded(QWidget* owner, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const _com_error& error) {
    QString text;
    if (IZavConnection* connection = TemplateServices().Connection()) {
      CComBSTR message;
      ErrorLevel level = None;
      // Prefers the connection's own text, provided it has a level other than None and is not
      // empty. The result is tested here rather than passed to Check, which would throw a new
      // exception out of this handler. Otherwise the text of the caught error is shown.
      if (SUCCEEDED(connection->get_m_Error(&message, &level)) && level != None && message.Length() > 0)
        text = QText(message);
    }
    if (text.isEmpty()) text = QString::fromStdU16String(error.ErrorMessage().str());
    zui::messageBox(owner, text, {}, MB_OK | MB_ICONERROR);
    return false;
  }
}
