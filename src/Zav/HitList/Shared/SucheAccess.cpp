#include "HitList/Shared/SucheAccess.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <type_traits>

namespace sucheaccess {

namespace {

template <class F>
struct OutOf;
template <class C, class A>
struct OutOf<HRESULT (C::*)(A*)> {
  using type = A;
};

} // namespace

#define SUCHE_NUMBER(member)                                           \
  [](auto* t, auto& out) -> HRESULT {                                  \
    using T = std::remove_pointer_t<decltype(t)>;                      \
    if constexpr (requires { &T::member; }) {                          \
      typename OutOf<decltype(&T::member)>::type value{};              \
      const HRESULT hr = t->member(&value);                            \
      if (SUCCEEDED(hr)) out = static_cast<std::remove_reference_t<decltype(out)>>(value); \
      return hr;                                                       \
    } else {                                                           \
      return E_NOTIMPL;                                                \
    }                                                                  \
  }

int RechercheId(IZavSuche* suche) {
  LONG id = 0;
  if (!suche || FAILED(SUCHE_NUMBER(get_m_RechercheId)(suche, id))) return -1;
  return static_cast<int>(static_cast<USHORT>(id));
}

int Suchtyp(IZavSuche* suche) {
  LONG typ = 0;
  if (suche) SUCHE_NUMBER(get_m_Suchtyp)(suche, typ);
  return static_cast<int>(typ);
}

QString Description(IZavSuche* suche) {
  if (!suche) return {};
  CComBSTR text;
  auto read = [](auto* t, BSTR* out) -> HRESULT {
    if constexpr (requires { t->get_m_Description(out); }) return t->get_m_Description(out);
    else return E_NOTIMPL;
  };
  return SUCCEEDED(read(suche, &text.m_str)) ? QString::fromStdU16String(std::u16string(text.view())) : QString();
}

void SetWantVorschau(IZavSuche* suche, int kind) {
  auto put = [](auto* t, int value) {
    using T = std::remove_pointer_t<decltype(t)>;
    if constexpr (requires { &T::put_m_WantVorschau; }) {
      using Arg = decltype([]<class C, class A>(HRESULT (C::*)(A)) -> A { return A{}; }(&T::put_m_WantVorschau));
      t->put_m_WantVorschau(static_cast<Arg>(value));
    }
  };
  if (suche) put(suche, kind);
}

int IsTrefferLoaded(IZavSuche* suche, int index) {
  auto ask = [](auto* t, int at) -> int {
    if constexpr (requires(LONG* l) { t->IsTrefferLoaded(LONG{}, l); }) {
      LONG loaded = 0;
      return SUCCEEDED(t->IsTrefferLoaded(at, &loaded)) ? (loaded ? 1 : 0) : -1;
    } else {
      return -1;
    }
  };
  return suche ? ask(suche, index) : -1;
}

int LoadedTreffer(IZavSuche* suche, int index, CComPtr<IZavTreffer>& hit) {
  hit.Release();
  if (!suche) return -1;
  try {
    const HRESULT hr = suche->get_m_LoadedTreffer(index, &hit);
    if (hr == E_NOTIMPL) return -1;
    if (hr != S_OK || !hit) {
      hit.Release();
      return 0;
    }
    return 1;
  } catch (...) {
    hit.Release();
    return 0;
  }
}

bool IsTextOnly(IZavSuche* suche) {
  auto vorlageOf = [](auto* t, IZavSuchvorlage** out) -> HRESULT {
    if constexpr (requires { t->get_m_Suchvorlage(out); }) return t->get_m_Suchvorlage(out);
    else return E_NOTIMPL;
  };
  CComPtr<IZavSuchvorlage> vorlage;
  if (!suche || FAILED(vorlageOf(suche, &vorlage)) || !vorlage) return false;
  LONG count = 0;
  if (FAILED(vorlage->get_m_NrOfQuellen(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    if (FAILED(vorlage->get_m_Quelle(i, &quelle)) || !quelle) continue;
    trefferTyp medium = text;
    if (SUCCEEDED(quelle->get_m_Medium(&medium)) && (medium == Bild || medium == Grafik || medium == Multimedia))
      return false;
  }
  return true;
}

#undef SUCHE_NUMBER

HRESULT Treffer(IZavSuche* suche, int index, CComPtr<IZavTreffer>& hit) {
  if (!suche) return E_POINTER;
  try {
    return suche->get_m_Treffer(index, 0, &hit);
  } catch (...) {
    hit.Release();
    return E_FAIL;
  }
}

} // namespace sucheaccess
