#pragma once
// The kinds of result list: CSuche<T> closes CSucheCore for a concrete class
// T (its COM identity, its two connection points, children of its own
// class), and each product sets its product and adds what it does apart:
// its search run for a recherche id, and what it gives back to the server
// when it goes.
#include "middleware/results/Suche.h"
#include "middleware/results/SucheEvents.h"

template <class T>
class CSuche : public CSucheCore,
               public CComObjectRootEx<CComMultiThreadModel>,
               public IConnectionPointContainerImpl<T>,
               public CSucheEventPoints<T> {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavSuche>, zav::com::ComEntry<IConnectionPointContainer>>;

 protected:
  explicit CSuche(ProdType product) : CSucheCore(product) {}

  CSucheCore* NewChild() override {
    CComObject<T>* child = nullptr;
    if (FAILED(CComObject<T>::CreateInstance(&child))) return nullptr;
    child->AddRef();
    return child;
  }
  void RaiseNewTreffer(NewTrefferTyp typ, USHORT rechercheId, ULONG count, const CString& filterName,
                       ULONG eventId) override {
    CSucheEventPoints<T>::RaiseNewTreffer(typ, rechercheId, count, filterName, eventId);
  }
  void RaiseRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) override {
    CSucheEventPoints<T>::RaiseRemoveTreffer(rechercheId, selection);
  }
  void RaiseClusteringAvailable(USHORT rechercheId) override {
    CSucheEventPoints<T>::RaiseClusteringAvailable(rechercheId);
  }
};

// The agency list: runs r_DoRechercheAgentur; a plain search gives its
// server search back when it goes and makes the session a new one.
class CSucheAgentur : public CSuche<CSucheAgentur> {
 public:
  CSucheAgentur() : CSuche(Agenturen) {}
  ~CSucheAgentur() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
};

// The cross list (agencies, newspapers and companies at once); also the list
// of the image-similarity and meta searches of every kind.
class CSucheCross : public CSuche<CSucheCross> {
 public:
  CSucheCross() : CSuche(CrossRe) {}
  ~CSucheCross() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
  // The list of an image-similarity search: sorted by relevance, titles only.
  void InitImageSuche(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl);
  // The list of a meta search: a new template with the term, the sources
  // (null: all of the session's) and the period.
  void InitMetaSuche(ISucheSession* session, const CString& suchbegriff, LONG anzahl,
                     const zav::wire::_CSuchzeit& period, const std::vector<CComPtr<IZavQuelle>>* quellen);
};

// The field-group list: searches like a cross list; its session frees the
// server search (FreeSuche), so it sends nothing when it goes.
class CSucheFieldGroups : public CSuche<CSucheFieldGroups> {
 public:
  CSucheFieldGroups() : CSuche(CrossRe) {}
  ~CSucheFieldGroups() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
};

// The event-calendar list.
class CSucheTermin : public CSuche<CSucheTermin> {
 public:
  CSucheTermin() : CSuche(Termine) {}
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
};

// The list of a storage folder (SucheAblage.cpp): the only list that takes
// hits out of its folder, on the server and at once in the list, announced to
// its sinks.
class CSucheAblage : public CSuche<CSucheAblage> {
 public:
  CSucheAblage() : CSuche(Ablage) {}
  HRESULT RemoveSelectedTLFromAblage() override;
  HRESULT RemoveTrefferFromAblage(IZavTreffer* treffer) override;
  // Binds the list to the session of its folder, which holds it (titles only, by time).
  void InitAblageList(ISucheSession* session, LONG hitCount);
  // Removes the hits (index, unique key) from the folder with
  // r_DeleteTrefferFromAblage, then from the list, and announces them. S_OK
  // also when the server refused (reported); S_FALSE when an exception ended it.
  HRESULT DeleteTreffer(std::vector<std::pair<LONG, CString>> hits);
};

// The list of a monitoring storage (its own operations come with the
// monitoring lists).
class CSucheNevo : public CSuche<CSucheNevo> {
 public:
  CSucheNevo() : CSuche(CrossRe) {}
};
