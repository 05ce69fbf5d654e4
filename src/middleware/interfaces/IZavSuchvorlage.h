/*
 * Declares what callers may ask of a search template and of its name record. The two lead to each
 * other: get_m_Info goes from the template to the record, get_m_Suchvorlage goes back. The
 * template's members exist once, as a macro list that is expanded here into pure virtual methods
 * and that a forwarding class can expand into calls on another template. The kind interfaces
 * inherit the finished slot table, so code written for the base works on them too, and their ids
 * tell them apart.
 */
#pragma once
// IZavSuchvorlage: a search template (terms, sources, time, departments,
// options and, stored on the server, its alarm and digest filters); its kind
// interfaces, which add nothing but their identity; and IZavSuchvorlageInfo,
// the name record of a template (name, group, owner, general and default).
#include "middleware/interfaces/ZavnetTypes.h"
#include "middleware/interfaces/IZavAlarmfilter.h"
#include "middleware/interfaces/IZavDBEntry.h"
#include "middleware/interfaces/IZavDigestfilter.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/ValueListTypes.h"

// Needed ahead of its definition because the record below takes an IZavSuchvorlage** while the
// template's list names IZavSuchvorlageInfo. A pointer to an incomplete type is enough, so one
// forward declaration breaks the circle.
struct IZavSuchvorlage;

// The order of the methods is the order of the vtable slots. A new method belongs at the end: put
// between two others, it shifts the later slots, and a caller compiled against the former order
// lands in the wrong method.
struct IZavSuchvorlageInfo : IUnknown {
  // A single char, unlike the LONG of m_Allgemein: a write through val changes one byte, so a
  // wider variable passed by cast would keep its other bytes.
  virtual HRESULT get_m_AlarmfilterStatus(char* val) = 0;
  virtual HRESULT put_m_AlarmfilterStatus(char val) = 0;
  virtual HRESULT get_m_Allgemein(LONG* val) = 0;
  virtual HRESULT put_m_Allgemein(LONG val) = 0;
  // By the COM rule, text returned through a BSTR* is the caller's to free, while text passed in
  // by value stays the caller's, so an implementation that keeps it needs a copy. The same goes
  // for group and user.
  virtual HRESULT get_m_Name(BSTR* val) = 0;
  virtual HRESULT put_m_Name(BSTR val) = 0;
  virtual HRESULT get_m_GroupName(BSTR* val) = 0;
  virtual HRESULT put_m_GroupName(BSTR val) = 0;
  virtual HRESULT get_m_User(BSTR* val) = 0;
  virtual HRESULT put_m_User(BSTR val) = 0;
  // The one property here without a put. If record and template each held a counted reference to
  // the other, neither count would reach zero, so an implementation has to leave one direction
  // uncounted or break the cycle itself.
  virtual HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSuchvorlageInfo, u"{621F7395-E8BF-4E53-839F-43FF6A2F7097}");

// The members of IZavSuchvorlage in the order of its slots, as
// X(name, parameters, arguments): the interface and every class that
// forwards it are written from this one list.
#define ZAV_SUCHVORLAGE_SLOTS(X)                                                              \
  X(get_m_Typ, (ProdType * val), (val))                                                       \
  X(get_m_SuchzeitVon, (IZavSuchzeit * *val), (val))                                          \
  X(putref_m_SuchzeitVon, (IZavSuchzeit * val), (val))                                        \
  X(get_m_SuchzeitBis, (IZavSuchzeit * *val), (val))                                          \
  X(putref_m_SuchzeitBis, (IZavSuchzeit * val), (val))                                        \
  X(get_m_Suchbegriff, (BSTR * val), (val))                                                   \
  X(put_m_Suchbegriff, (BSTR val), (val))                                                     \
  X(get_m_NrOfQuellen, (LONG * val), (val))                                                   \
  X(put_m_NrOfQuellen, (LONG val), (val))                                                     \
  X(get_m_Quelle, (LONG index, IZavQuelle * *val), (index, val))                              \
  X(putref_m_Quelle, (LONG index, IZavQuelle * val), (index, val))                            \
  X(AddQuelle, (BSTR kuerzel), (kuerzel))                                                     \
  X(get_m_Stemming, (LONG * val), (val))                                                      \
  X(put_m_Stemming, (LONG val), (val))                                                        \
  X(get_m_KonzeptSuche, (LONG * val), (val))                                                  \
  X(put_m_KonzeptSuche, (LONG val), (val))                                                    \
  X(get_m_NrOfRessorts, (LONG * val), (val))                                                  \
  X(put_m_NrOfRessorts, (LONG val), (val))                                                    \
  X(get_m_Ressort, (LONG index, IZavDBEntry * *val), (index, val))                            \
  X(putref_m_Ressort, (LONG index, IZavDBEntry * val), (index, val))                          \
  X(get_m_NrOfMetaRessorts, (LONG * val), (val))                                              \
  X(put_m_NrOfMetaRessorts, (LONG val), (val))                                                \
  X(get_m_MetaRessort, (LONG index, IZavDBEntry * *val), (index, val))                        \
  X(putref_m_MetaRessort, (LONG index, IZavDBEntry * val), (index, val))                      \
  X(get_m_NrOfServiceMeldungRessorts, (LONG * val), (val))                                    \
  X(put_m_NrOfServiceMeldungRessorts, (LONG val), (val))                                      \
  X(get_m_ServiceMeldungRessort, (LONG index, IZavDBEntry * *val), (index, val))              \
  X(putref_m_ServiceMeldungRessort, (LONG index, IZavDBEntry * val), (index, val))            \
  X(get_m_NrOfMutationen, (LONG * val), (val))                                                \
  X(put_m_NrOfMutationen, (LONG val), (val))                                                  \
  X(get_m_Mutation, (LONG index, IZavDBEntry * *val), (index, val))                           \
  X(putref_m_Mutation, (LONG index, IZavDBEntry * val), (index, val))                         \
  X(get_m_Firmenname, (BSTR * val), (val))                                                    \
  X(put_m_Firmenname, (BSTR val), (val))                                                      \
  X(get_m_Management, (BSTR * val), (val))                                                    \
  X(put_m_Management, (BSTR val), (val))                                                      \
  X(get_m_Branche, (BSTR * val), (val))                                                       \
  X(put_m_Branche, (BSTR val), (val))                                                         \
  X(get_m_Klassifizierung, (BSTR * val), (val))                                               \
  X(put_m_Klassifizierung, (BSTR val), (val))                                                 \
  X(get_m_PLZVon, (LONG * val), (val))                                                        \
  X(put_m_PLZVon, (LONG val), (val))                                                          \
  X(get_m_PLZBis, (LONG * val), (val))                                                        \
  X(put_m_PLZBis, (LONG val), (val))                                                          \
  X(get_m_BeschaeftigteVon, (LONG * val), (val))                                              \
  X(put_m_BeschaeftigteVon, (LONG val), (val))                                                \
  X(get_m_BeschaeftigteBis, (LONG * val), (val))                                              \
  X(put_m_BeschaeftigteBis, (LONG val), (val))                                                \
  X(get_m_UmsatzVon, (LONG * val), (val))                                                     \
  X(put_m_UmsatzVon, (LONG val), (val))                                                       \
  X(get_m_UmsatzBis, (LONG * val), (val))                                                     \
  X(put_m_UmsatzBis, (LONG val), (val))                                                       \
  X(get_m_Fuzzy, (LONG * val), (val))                                                         \
  X(put_m_Fuzzy, (LONG val), (val))                                                           \
  X(get_m_Info, (IZavSuchvorlageInfo * *val), (val))                                          \
  X(get_m_SuggestedQuery, (BSTR * val), (val))                                                \
  X(Save, (LONG def, ErrorLevel * retVal), (def, retVal))                                     \
  X(Clone, (IZavSuchvorlage * *cloned), (cloned))                                             \
  X(get_m_Alarmfilter, (IZavAlarmfilter * *val), (val))                                       \
  X(putref_m_Alarmfilter, (IZavAlarmfilter * val), (val))                                     \
  X(MakeAlarmfilter, (IZavAlarmfilter * *val), (val))                                         \
  X(get_m_Digestfilter, (IZavDigestfilter * *val), (val))                                     \
  X(putref_m_Digestfilter, (IZavDigestfilter * val), (val))                                   \
  X(MakeDigestfilter, (IZavDigestfilter * *val), (val))                                       \
  X(DeleteDigestfilter, (ErrorLevel * retVal), (retVal))                                      \
  X(Compare, (IZavSuchvorlage * rhs, LONG * retVal), (rhs, retVal))                           \
  X(CheckSuchbegriff, (LONG * errorPosition), (errorPosition))                                \
  X(get_m_AlarmfilterTypFlag, (LONG * val), (val))                                            \
  X(IsAlarmfilterTyp, (AlarmfilterTypFlag flags, LONG * val), (flags, val))

// Sets name and the parenthesised params side by side: the entry get_m_Quelle with (LONG index,
// IZavQuelle * *val) becomes virtual HRESULT get_m_Quelle(LONG index, IZavQuelle * *val) = 0. The
// parentheses keep the inner comma within one macro argument. args is unused here but must be
// accepted, as each entry passes three arguments; in a forwarder, name args forms the call, here
// get_m_Quelle(index, val).
#define ZAV_SUCHVORLAGE_PURE_SLOT(name, params, args) virtual HRESULT name params = 0;
// An entry added to the list becomes pure virtual here, so a class that writes its members by hand
// cannot be instantiated until it defines the new one.
struct IZavSuchvorlage : IUnknown {
  // The whole list expands on this one line, so a compiler message about a member's declaration
  // may point here rather than at its entry. ZAV_SUCHVORLAGE_SLOTS stays defined afterwards for
  // the forwarding classes.
  ZAV_SUCHVORLAGE_SLOTS(ZAV_SUCHVORLAGE_PURE_SLOT)
};
#undef ZAV_SUCHVORLAGE_PURE_SLOT
// C++ inheritance does not make QueryInterface know the base: an object of a kind has to answer
// this id as well as its own.
ZAV_DECLARE_INTERFACE_ID(IZavSuchvorlage, u"{3D5C8A21-7F64-4B19-9E0A-52B1C7D4E836}");

// The kinds: the same members under an identity of their own.
struct IZavSuchvorlageAgentur : IZavSuchvorlage {};
// A kind pointer converts to IZavSuchvorlage* implicitly; the way back, or across to another kind,
// needs QueryInterface with the kind's id.
ZAV_DECLARE_INTERFACE_ID(IZavSuchvorlageAgentur, u"{A1E7F3C2-5B94-4D06-8C3A-0F2E6D9B7A51}");
struct IZavSuchvorlageCross : IZavSuchvorlage {};
// A class deriving from two kinds would contain two IZavSuchvorlage bases, as the inheritance is
// not virtual, and its conversion to the base would be ambiguous.
ZAV_DECLARE_INTERFACE_ID(IZavSuchvorlageCross, u"{6B0D2E94-C8A1-4F37-B5D2-9E4A1C7F3B08}");
struct IZavSuchvorlageTermin : IZavSuchvorlage {};
ZAV_DECLARE_INTERFACE_ID(IZavSuchvorlageTermin, u"{E4C19B7A-3D52-4A8E-96F1-2B7D0C5A8E63}");
// Not in the type library: storage-folder templates reach clients as IZavSuchvorlage.
struct IZavSuchvorlageAblage : IZavSuchvorlage {};
// A direct QueryInterface compares ids without needing a type library, so C++ code that includes
// this header can still ask a base pointer for this kind.
ZAV_DECLARE_INTERFACE_ID(IZavSuchvorlageAblage, u"{8F2A6C31-9E07-4B5D-A1C4-7D3E0B9F2C65}");
