#include "utility/ErrorRecord.h"

#include <algorithm>

CErrorRecord::CErrorRecord() : m_pszClassName(u"Unknown class"), m_bTimeout(0), m_szText{} {}

int CErrorRecord::SetClassName(const char16_t* name) {
  if (name == nullptr || *name == u'\0') return 0;
  m_pszClassName = name;
  m_bTimeout = 0;
  m_szText[0] = u'\0';
  return 1;
}

int CErrorRecord::SetNotInitialized() {
  return StoreText(zav::Format(u"Object of type %s is not initialized", m_pszClassName));
}

int CErrorRecord::SetIllegalParameter(const char16_t* name) {
  if (name == nullptr || *name == u'\0') return StoreText(u"Unknown illegal parameter");
  return StoreText(zav::Format(u"Illegal Parameter %s", name), 99);
}

int CErrorRecord::SetPoolExhausted() { return StoreText(u"Internal memory pool is exhausted"); }

int CErrorRecord::StoreText(std::u16string_view text, int maxChars) {
  const auto limit = static_cast<std::size_t>(std::clamp(maxChars, 0, kTextCapacity - 1));
  const std::size_t count = std::min(text.size(), limit);
  std::copy_n(text.data(), count, m_szText);
  m_szText[count] = u'\0';
  return 0;
}
