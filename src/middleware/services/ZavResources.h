#pragma once
// CZavResources (IZavResources): each resource is read as a text (straight
// from the server) or as a local file (through the connection's resource
// store). One flag covers every kind of result: the first read after a change
// fetches that kind.
#include "middleware/interfaces/IZavPicture.h"
#include "middleware/interfaces/IZavResources.h"
#include "middleware/services/ResourceStore.h"
#include "platform/com/Com.h"

class CZavResources : public CComObjectRootEx<CComMultiThreadModel>, public IZavResources {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavResources>>;

  // calls: the connection's server calls; store: its resource store. Neither is owned.
  CZavResources(IResourceCalls* calls, CResourceStore* store) : m_calls(calls), m_store(store) {}

  HRESULT put_m_ResourceType(BSTR type) override;
  HRESULT get_m_NrOfResources(LONG* count) override;
  HRESULT put_m_NrOfResources(LONG count) override;
  HRESULT get_m_ResourceName(LONG index, BSTR* name) override;
  HRESULT put_m_ResourceName(LONG index, BSTR name) override;
  HRESULT get_m_PicResource(LONG index, IZavPicture** picture) override;
  HRESULT get_m_TextResource(LONG index, BSTR* text) override;
  HRESULT get_m_BinaryResource(LONG index, BSTR* path) override;

 private:
  void FetchTexts();
  void FetchFiles();
  void FetchPictures();

  IResourceCalls* m_calls;
  CResourceStore* m_store;
  CString m_type;
  std::vector<CString> m_names;
  std::vector<CString> m_texts;
  std::vector<CString> m_paths;
  std::vector<CComPtr<IZavPicture>> m_pictures;
  bool m_fetched = false;
};
