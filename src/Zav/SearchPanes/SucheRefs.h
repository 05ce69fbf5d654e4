#pragma once
// The panes' small helpers on searches handed to them as IUnknown.
#include "middleware/interfaces/IZavSuche.h"

#include <QString>

// The search behind an object, null when it is none.
inline CComPtr<IZavSuche> AsSuche(IUnknown* object) {
  CComPtr<IZavSuche> suche;
  if (object) object->QueryInterface(iid_of<IZavSuche>(), reinterpret_cast<void**>(&suche));
  return suche;
}

// Whether two interface pointers name one object (same pointer or same identity).
inline bool IsSameSuche(IUnknown* a, IUnknown* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  CComPtr<IUnknown> ia, ib;
  a->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&ia));
  b->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&ib));
  return ia && ia.get() == ib.get();
}

// The object's identity (its IUnknown) for comparisons; null for none.
inline const void* IdentityOf(IUnknown* object) {
  if (!object) return nullptr;
  CComPtr<IUnknown> identity;
  object->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&identity));
  return identity.get();
}

// The search's description (its title for the user); empty for none.
inline QString SucheDescription(IZavSuche* search) {
  CComBSTR text;
  if (!search || FAILED(search->get_m_Description(&text))) return {};
  return QString::fromStdU16String(std::u16string(text.view()));
}
