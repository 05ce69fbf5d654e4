#pragma once
// The extended wrappers that add operations to the family: look-ups in
// name/value lists, conversions between text lists, number lists and string
// arrays, comparisons, sorting, typed appends and the grouped hits of the hit
// list. Every other CX name is a plain alias (WrapperNames.h).
//
// Texts compare exactly (same UTF-16 code units, case counts); searches walk
// from the front and stop at the first match.
#include <string_view>
#include <vector>

#include "middleware/wrappers/WireFamily.h"
#include "middleware/wrappers/WirePointerAssignment.h"
#include "middleware/wrappers/WrapperNames.h"

namespace zavnet {

using CStringArray = std::vector<CString>;

// The number at the front of a text as the C run time's wide atol reads it:
// leading white space, an optional sign, decimal digits up to the first other
// character; 0 without digits. Out-of-range values stop at the 32-bit limits.
std::int32_t Wtol(const CString& text);

// ---- name/value lists --------------------------------------------------------------
class CXParamListElement : public _CParamListElement {
 public:
  using _CParamListElement::_CParamListElement;
  CXParamListElement() = default;
  CXParamListElement(CString name, CString value) {
    Name = std::move(name);
    Value = std::move(value);
  }
};

class CXParamList : public _TParamList<CXParamListElement> {
 public:
  using Base = _TParamList<CXParamListElement>;
  CXParamList() = default;
  explicit CXParamList(const wire::_CParamList* first) { Base::Assign(first); }
  CXParamList(const Base& other) : Base(other) {}  // NOLINT(google-explicit-constructor)

  // Appends without looking for the name. A sign-in builds its requests of
  // literal names: each text is moved into the list, not copied twice more.
  void Add(CString name, CString value) { push_back(CXParamListElement(std::move(name), std::move(value))); }
  // Sets every pair of that name; appends one when there is none.
  void SetValue(const CString& name, const CString& value);
  // The value of the first pair of that name (an empty value counts), else `defaultValue`.
  // Views, so that a literal name is not made into a text for each look-up.
  CString GetValue(std::u16string_view name, std::u16string_view defaultValue) const;
  bool Contains(const CString& name) const;
  // Erases the first pair of that name only.
  bool Remove(const CString& name);
  // Empties this list, then appends every pair of `source` in order.
  template <class E>
  void CopyFrom(const WireList<wire::_CParamList, E>& source) {
    if (static_cast<const void*>(&source) == static_cast<const void*>(this)) return;
    clear();
    for (const auto& pair : source) Add(pair.Name, pair.Value);
  }
};

class CXBinParamList : public _TBinParamList<_CBinParamListElement> {
 public:
  using Base = _TBinParamList<_CBinParamListElement>;
  CXBinParamList() = default;
  explicit CXBinParamList(const wire::_CBinParamList* first) { Base::Assign(first); }
  CXBinParamList(const Base& other) : Base(other) {}  // NOLINT(google-explicit-constructor)
  void Add(const CString& name, DWORD count, const BYTE* bytes);
};

// ---- error status ------------------------------------------------------------------
class CXErrorStatus : public _CErrorStatus {
 public:
  CXErrorStatus() = default;
  // A null pointer gives code 0, empty texts and the missing flag.
  explicit CXErrorStatus(const wire::_CErrorStatus* status);
  CXErrorStatus(const _CErrorStatus& other) : _CErrorStatus(other) {}  // NOLINT(google-explicit-constructor)
  bool IsMissing() const { return m_missing; }

 private:
  bool m_missing = false;
};

// ---- texts and numbers -------------------------------------------------------------
using CXTextListElement = _CTextListElement;

class CXTextList : public WirePointerAssignment<CXTextList, _CTextList> {
 public:
  CXTextList() = default;
  explicit CXTextList(const wire::_CTextList* first) { _CTextList::Assign(first); }
  CXTextList(const _CTextList& other) : WirePointerAssignment(other) {}  // NOLINT(google-explicit-constructor)

  using WirePointerAssignment::operator=;

  void Add(const CString& text);
  // Appends one element per entry, behind what the list holds.
  void AddStrings(const CStringArray& texts);
  // The array afterwards holds exactly the list's texts.
  void ToStringArray(CStringArray& texts) const;
  // The stored text equal to `text`, or an empty text.
  CString Find(const CString& text) const;
};

using CXLongListElement = _CLongListElement;

class CXLongList : public WirePointerAssignment<CXLongList, _CLongList> {
 public:
  CXLongList() = default;
  explicit CXLongList(const wire::_CLongList* first) { _CLongList::Assign(first); }
  CXLongList(const _CLongList& other) : WirePointerAssignment(other) {}  // NOLINT(google-explicit-constructor)

  using WirePointerAssignment::operator=;

  void Add(std::int32_t value);
  // `value` when the list holds it, else -1.
  std::int32_t Find(std::int32_t value) const;
  // Empties this list, then appends Wtol of every text in order.
  void FromTextList(const CXTextList& texts);
};

using CXTrefferMutIndexListeElement = _CTrefferMutIndexListeElement;

class CXTrefferMutIndexListe : public WirePointerAssignment<CXTrefferMutIndexListe, _CTrefferMutIndexListe> {
 public:
  CXTrefferMutIndexListe() = default;
  explicit CXTrefferMutIndexListe(const wire::_CTrefferMutIndexListe* first) { _CTrefferMutIndexListe::Assign(first); }
  CXTrefferMutIndexListe(const _CTrefferMutIndexListe& other)  // NOLINT(google-explicit-constructor)
      : WirePointerAssignment(other) {}

  using WirePointerAssignment::operator=;

  void Add(const CXTrefferMutIndexListeElement& element) { push_back(element); }
  // The first element with the same index number and text; else index 0 and an empty text.
  CXTrefferMutIndexListeElement Find(const CXTrefferMutIndexListeElement& element) const;
  // Appends every element's index number to `indices`, in list order.
  virtual void AppendIndices(CXLongList& indices) const;
};

// ---- comparisons -------------------------------------------------------------------
class CXAnhBerechtigungenElement : public _CAnhBerechtigungenElement {
 public:
  using _CAnhBerechtigungenElement::_CAnhBerechtigungenElement;
  CXAnhBerechtigungenElement() = default;
  CXAnhBerechtigungenElement(const _CAnhBerechtigungenElement& other)  // NOLINT(google-explicit-constructor)
      : _CAnhBerechtigungenElement(other) {}
  // Text, character code and number.
  static bool Same(const _CAnhBerechtigungenElement& a, const _CAnhBerechtigungenElement& b) {
    return a.Text == b.Text && a.Char1 == b.Char1 && a.Number == b.Number;
  }
  bool operator==(const CXAnhBerechtigungenElement& other) const { return Same(*this, other); }
};

class CXAnhBerechtigungen : public _CAnhBerechtigungen {
 public:
  CXAnhBerechtigungen() = default;
  explicit CXAnhBerechtigungen(const wire::_CAnhBerechtigungen* first) { _CAnhBerechtigungen::Assign(first); }
  CXAnhBerechtigungen(const _CAnhBerechtigungen& other)  // NOLINT(google-explicit-constructor)
      : _CAnhBerechtigungen(other) {}
  // Same count and pairwise equal, in order.
  bool operator==(const CXAnhBerechtigungen& other) const;
};

class CXVerfuegbarkeitElement : public _CVerfuegbarkeitElement {
 public:
  using _CVerfuegbarkeitElement::_CVerfuegbarkeitElement;
  CXVerfuegbarkeitElement() = default;
  CXVerfuegbarkeitElement(const _CVerfuegbarkeitElement& other)  // NOLINT(google-explicit-constructor)
      : _CVerfuegbarkeitElement(other) {}
  // By the first text only, ordinally.
  bool operator==(const CXVerfuegbarkeitElement& other) const { return Text1 == other.Text1; }
  bool operator<(const CXVerfuegbarkeitElement& other) const { return Text1 < other.Text1; }
  bool operator>(const CXVerfuegbarkeitElement& other) const { return Text1 > other.Text1; }
};
using CXVerfuegbarkeit = _CVerfuegbarkeit;

// The four event-calendar lists of code, name and order number.
template <class R>
class CXTerminLOVElement : public WireElement<R> {
 public:
  using WireElement<R>::WireElement;
  CXTerminLOVElement() = default;
  CXTerminLOVElement(const WireElement<R>& other) : WireElement<R>(other) {}  // NOLINT(google-explicit-constructor)
  // By the signed order number only.
  bool operator<(const CXTerminLOVElement& other) const { return this->Order < other.Order; }
  bool operator>(const CXTerminLOVElement& other) const { return this->Order > other.Order; }
};

template <class R>
class CXTerminLOV : public WireList<R> {
 public:
  CXTerminLOV() = default;
  explicit CXTerminLOV(const R* first) { WireList<R>::Assign(first); }
  CXTerminLOV(const WireList<R>& other) : WireList<R>(other) {}  // NOLINT(google-explicit-constructor)
  // Ascending by order number; equal numbers keep their order.
  void Sort() {
    this->Items().sort([](const WireElement<R>& a, const WireElement<R>& b) { return a.Order < b.Order; });
  }
};

using CXBranchenLOVTerminElement = CXTerminLOVElement<wire::_CBranchenLOVTermin>;
using CXRegionenLOVTerminElement = CXTerminLOVElement<wire::_CRegionenLOVTermin>;
using CXServicefeaturesLOVTerminElement = CXTerminLOVElement<wire::_CServicefeaturesLOVTermin>;
using CXVeranstaltungsartenLOVTerminElement = CXTerminLOVElement<wire::_CVeranstaltungsartenLOVTermin>;
using CXBranchenLOVTermin = CXTerminLOV<wire::_CBranchenLOVTermin>;
using CXRegionenLOVTermin = CXTerminLOV<wire::_CRegionenLOVTermin>;
using CXServicefeaturesLOVTermin = CXTerminLOV<wire::_CServicefeaturesLOVTermin>;
using CXVeranstaltungsartenLOVTermin = CXTerminLOV<wire::_CVeranstaltungsartenLOVTermin>;

// ---- polling, attachments, resources, entities -----------------------------------
using CXPollingEventResultElement = _CPollingEventResultElement;

class CXPollingEventResult : public _CPollingEventResult {
 public:
  CXPollingEventResult() = default;
  explicit CXPollingEventResult(const wire::_CPollingEventResult* first) { _CPollingEventResult::Assign(first); }
  CXPollingEventResult(const _CPollingEventResult& other)  // NOLINT(google-explicit-constructor)
      : _CPollingEventResult(other) {}
  // The value of the first pair with that name; `value` stays as it was when there is none.
  bool GetValue(const CString& name, CString& value) const;
  // Erases the first pair with that name and value.
  bool Remove(const CString& name, const CString& value);
};

using CXAttachmentIdListElement = _CAttachmentIdListElement;

class CXAttachmentIdList : public _CAttachmentIdList {
 public:
  CXAttachmentIdList() = default;
  explicit CXAttachmentIdList(const wire::_CAttachmentIdList* first) { _CAttachmentIdList::Assign(first); }
  CXAttachmentIdList(const _CAttachmentIdList& other)  // NOLINT(google-explicit-constructor)
      : _CAttachmentIdList(other) {}
  // Number, an empty first text, a, kind, b, c: the members in wire order.
  void Add(std::int32_t number, std::uint16_t kind, const CString& a, const CString& b, const CString& c);
};

class CXResourceNameListElement : public _CResourceNameListElement {
 public:
  using _CResourceNameListElement::_CResourceNameListElement;
  CXResourceNameListElement() = default;
  CXResourceNameListElement(const CString& name, std::int32_t number) {
    Name = name;
    Number = number;
  }
};

class CXResourceNameList : public _CResourceNameList {
 public:
  CXResourceNameList() = default;
  explicit CXResourceNameList(const wire::_CResourceNameList* first) { _CResourceNameList::Assign(first); }
  CXResourceNameList(const _CResourceNameList& other)  // NOLINT(google-explicit-constructor)
      : _CResourceNameList(other) {}
  void Add(const CString& name, std::int32_t number) { push_back(CXResourceNameListElement(name, number)); }
};

using CXBinaryResourceListElement = _CBinaryResourceListElement;

class CXBinaryResourceList : public _CBinaryResourceList {
 public:
  CXBinaryResourceList() = default;
  // Nodes that announce bytes but carry none get the count 0 in the wire form
  // itself before the list takes them.
  explicit CXBinaryResourceList(wire::_CBinaryResourceList* first);
  CXBinaryResourceList(const _CBinaryResourceList& other)  // NOLINT(google-explicit-constructor)
      : _CBinaryResourceList(other) {}
};

class CXEntityNameListElement : public _CEntityNameListElement {
 public:
  using _CEntityNameListElement::_CEntityNameListElement;
  CXEntityNameListElement() = default;
  // The arguments go in reverse: a becomes the second text, b the first.
  CXEntityNameListElement(const CString& a, const CString& b) {
    Text2 = a;
    Text1 = b;
  }
};

class CXEntityNameList : public _CEntityNameList {
 public:
  CXEntityNameList() = default;
  explicit CXEntityNameList(const wire::_CEntityNameList* first) { _CEntityNameList::Assign(first); }
  CXEntityNameList(const _CEntityNameList& other)  // NOLINT(google-explicit-constructor)
      : _CEntityNameList(other) {}
  void Add(const CString& a, const CString& b) { push_back(CXEntityNameListElement(a, b)); }
};

// ---- hit list with grouped hits ----------------------------------------------------
// A lead hit and the hits grouped under it, in wire order. Copies and
// assignments take the group along; AssignFrom takes the hit's own members only.
class CXTrefferListeElement : public WireElement<wire::_CTrefferListe> {
 public:
  using Base = WireElement<wire::_CTrefferListe>;
  CXTrefferListeElement() { HitType = u' '; }
  explicit CXTrefferListeElement(const wire::_CTrefferListe* node) : CXTrefferListeElement() {
    if (node) ElementFromWire<wire::_CTrefferListe>(*this, *node);
  }

  void AssignFrom(const CXTrefferListeElement& other) { static_cast<Base&>(*this) = other; }
  // Appends a copy of the hit's own members (not its group) at the end of the group.
  CXTrefferListeElement& Add(const CXTrefferListeElement& hit);
  const std::vector<CXTrefferListeElement>& GroupedHits() const { return m_group; }

 private:
  std::vector<CXTrefferListeElement> m_group;
};

class CXTrefferListe : public _TTrefferListe<CXTrefferListeElement> {
 public:
  using Base = _TTrefferListe<CXTrefferListeElement>;
  CXTrefferListe() = default;
  explicit CXTrefferListe(const wire::_CTrefferListe* first) { CXTrefferListe::Assign(first); }

  void Assign(const wire::_CTrefferListe* first) override {
    if (first) CXTrefferListe::FromWire(first);
  }
  // Appends one lead hit per node along pNext, each with the hits of its child
  // chain as its group. The read flag is not taken over (false).
  void FromWire(const wire::_CTrefferListe* first) override;
};

}  // namespace zavnet
