#include "middleware/wrappers/ExtendedWrappers.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zavnet {

std::int32_t Wtol(const CString& text) {
  const std::u16string& s = text.str();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    value = value * 10 + (s[i] - u'0');
    if (value > kMax + 1) value = kMax + 1;  // far enough to know it is out of range
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

// ---- CXParamList -------------------------------------------------------------------
void CXParamList::SetValue(const CString& name, const CString& value) {
  bool found = false;
  for (auto& pair : *this) {
    if (pair.Name == name) {
      pair.Value = value;
      found = true;
    }
  }
  if (!found) Add(name, value);
}

CString CXParamList::GetValue(std::u16string_view name, std::u16string_view defaultValue) const {
  for (const auto& pair : *this)
    if (std::u16string_view(pair.Name) == name) return pair.Value;
  return CString(defaultValue);
}

bool CXParamList::Contains(const CString& name) const {
  return std::any_of(begin(), end(), [&](const CXParamListElement& pair) { return pair.Name == name; });
}

bool CXParamList::Remove(const CString& name) {
  for (auto it = begin(); it != end(); ++it) {
    if (it->Name == name) {
      erase(it);
      return true;
    }
  }
  return false;
}

void CXBinParamList::Add(const CString& name, DWORD count, const BYTE* bytes) {
  _CBinParamListElement element;
  element.Name = name;
  element.Data.Assign(count, bytes);
  push_back(element);
}

CXErrorStatus::CXErrorStatus(const wire::_CErrorStatus* status) {
  if (status) {
    Assign(status);
  } else {
    Code = 0;
    Text1.Empty();
    Text2.Empty();
    m_missing = true;
  }
}

// ---- texts and numbers -------------------------------------------------------------
void CXTextList::Add(const CString& text) {
  CXTextListElement element;
  element.Text = text;
  push_back(element);
}

void CXTextList::AddStrings(const CStringArray& texts) {
  for (const CString& text : texts) Add(text);
}

void CXTextList::ToStringArray(CStringArray& texts) const {
  texts.clear();
  for (const auto& element : *this) texts.push_back(element.Text);
}

CString CXTextList::Find(const CString& text) const {
  for (const auto& element : *this)
    if (element.Text == text) return element.Text;
  return CString();
}

void CXLongList::Add(std::int32_t value) {
  CXLongListElement element;
  element.Value = static_cast<std::uint32_t>(value);
  push_back(element);
}

std::int32_t CXLongList::Find(std::int32_t value) const {
  for (const auto& element : *this)
    if (element.Value == static_cast<std::uint32_t>(value)) return value;
  return -1;
}

void CXLongList::FromTextList(const CXTextList& texts) {
  clear();
  for (const auto& element : texts) Add(Wtol(element.Text));
}

CXTrefferMutIndexListeElement CXTrefferMutIndexListe::Find(const CXTrefferMutIndexListeElement& element) const {
  for (const auto& candidate : *this)
    if (candidate.Number == element.Number && candidate.Text == element.Text) return candidate;
  return CXTrefferMutIndexListeElement();
}

void CXTrefferMutIndexListe::AppendIndices(CXLongList& indices) const {
  for (const auto& element : *this) indices.Add(static_cast<std::int32_t>(element.Number));
}

// ---- comparisons -------------------------------------------------------------------
bool CXAnhBerechtigungen::operator==(const CXAnhBerechtigungen& other) const {
  return std::equal(begin(), end(), other.begin(), other.end(), CXAnhBerechtigungenElement::Same);
}

// ---- polling, attachments, resources -----------------------------------------------
bool CXPollingEventResult::GetValue(const CString& name, CString& value) const {
  for (const auto& pair : *this) {
    if (pair.Text1 == name) {
      value = pair.Text2;
      return true;
    }
  }
  return false;
}

bool CXPollingEventResult::Remove(const CString& name, const CString& value) {
  for (auto it = begin(); it != end(); ++it) {
    if (it->Text1 == name && it->Text2 == value) {
      erase(it);
      return true;
    }
  }
  return false;
}

void CXAttachmentIdList::Add(std::int32_t number, std::uint16_t kind, const CString& a, const CString& b,
                             const CString& c) {
  CXAttachmentIdListElement element;
  element.Number = static_cast<std::uint32_t>(number);
  element.Text2 = a;
  element.SmallNumber = kind;
  element.Text3 = b;
  element.Text4 = c;
  push_back(element);
}

CXBinaryResourceList::CXBinaryResourceList(wire::_CBinaryResourceList* first) {
  for (auto* node = first; node; node = node->pNext)
    if (!node->Data.bytes) node->Data.length = 0;
  _CBinaryResourceList::Assign(first);
}

// ---- hit list ----------------------------------------------------------------------
CXTrefferListeElement& CXTrefferListeElement::Add(const CXTrefferListeElement& hit) {
  // Copied before the group grows: `hit` may be one of its own elements.
  CXTrefferListeElement added;
  added.AssignFrom(hit);
  return m_group.emplace_back(std::move(added));
}

void CXTrefferListe::FromWire(const wire::_CTrefferListe* first) {
  for (const auto* node = first; node; node = node->pNext) {
    CXTrefferListeElement& lead = Items().emplace_back(node);
    lead.Read = false;
    for (const auto* grouped = node->pChild; grouped; grouped = grouped->pNext) {
      CXTrefferListeElement& hit = lead.Add(CXTrefferListeElement(grouped));
      hit.Read = false;
    }
  }
}

}  // namespace zavnet
