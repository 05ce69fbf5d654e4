/*
 * Echo counts a call only once its answer has been built, in an atomic that get_Calls reads
 * without a lock.
 */
#ifdef ZAV_WITH_SELFTEST_CLASS
#include "middleware/ZavSelfTest.h"

HRESULT CZavSelfTest::Echo(BSTR text, BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return zav::com::Guard([&] {
    std::u16string answer = u"zavnet: ";
    answer += zav::com::BstrView(text);
    *result = zav::com::AllocBstr(answer);
    ++m_calls;
    return S_OK;
  });
}

HRESULT CZavSelfTest::get_Calls(LONG* calls) {
  if (!calls) return E_POINTER;
  *calls = m_calls.load();
  return S_OK;
}
#endif
