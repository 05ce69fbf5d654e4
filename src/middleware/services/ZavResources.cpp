#include "middleware/services/ZavResources.h"

#include "middleware/connection/ComValues.h"
#include "middleware/services/Picture.h"

using zavnet::View;

namespace {

bool Outside(LONG index, std::size_t size) { return index < 0 || static_cast<std::size_t>(index) >= size; }

} // namespace

HRESULT CZavResources::put_m_ResourceType(BSTR type) {
  const CString value = View(type);
  if (value != m_type) m_fetched = false;
  m_type = value;
  return S_OK;
}

HRESULT CZavResources::get_m_NrOfResources(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_names.size());
  return S_OK;
}

HRESULT CZavResources::put_m_NrOfResources(LONG count) {
  if (count < 0) return E_INVALIDARG;
  if (static_cast<std::size_t>(count) == m_names.size()) return S_OK;
  m_fetched = false;
  m_names.resize(static_cast<std::size_t>(count));
  return S_OK;
}

HRESULT CZavResources::get_m_ResourceName(LONG index, BSTR* name) {
  if (!name) return E_POINTER;
  if (Outside(index, m_names.size())) return E_INVALIDARG;
  *name = zav::com::AllocBstr(m_names[index].str());
  return S_OK;
}

HRESULT CZavResources::put_m_ResourceName(LONG index, BSTR name) {
  if (Outside(index, m_names.size())) return E_INVALIDARG;
  const CString value = View(name);
  if (value != m_names[index]) {
    m_fetched = false;
    m_names[index] = value;
  }
  return S_OK;
}

HRESULT CZavResources::get_m_TextResource(LONG index, BSTR* text) {
  if (!text) return E_POINTER;
  return zav::com::Guard([&] {
    FetchTexts();
    if (Outside(index, m_texts.size())) return E_INVALIDARG;
    *text = zav::com::AllocBstr(m_texts[index].str());
    return S_OK;
  });
}

HRESULT CZavResources::get_m_BinaryResource(LONG index, BSTR* path) {
  if (!path) return E_POINTER;
  return zav::com::Guard([&] {
    FetchFiles();
    if (Outside(index, m_paths.size())) return E_INVALIDARG;
    *path = zav::com::AllocBstr(m_paths[index].str());
    return S_OK;
  });
}

HRESULT CZavResources::get_m_PicResource(LONG index, IZavPicture** picture) {
  if (!picture) return E_POINTER;
  return zav::com::Guard([&] {
    FetchPictures();
    if (Outside(index, m_pictures.size())) return E_INVALIDARG;
    *picture = m_pictures[index];
    if (*picture) (*picture)->AddRef();
    return S_OK;
  });
}

void CZavResources::FetchPictures() {
  if (!m_calls || !m_store || m_fetched) return;
  std::vector<CDIBitmap> holders(m_names.size());
  std::vector<CDIBitmap*> pictures;
  for (CDIBitmap& holder : holders) pictures.push_back(&holder);
  std::vector<CString> paths(m_names.size());
  // Until the store answers, each name has an empty picture.
  m_pictures.clear();
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    CComPtr<CComObject<CPicture>> empty;
    CComPtr<IZavPicture> held;
    if (SUCCEEDED(zav::com::MakeObject<CPicture>(empty))) empty->QueryInterface(&held);
    m_pictures.push_back(held);
  }
  bool found = false;
  try {
    found = m_store->GetBinaryResources(m_type, m_names, pictures, paths, false);
  } catch (...) {
    // Unchecked: the empty pictures stay.
  }
  if (found)
    for (std::size_t i = 0; i < paths.size() && i < m_pictures.size(); ++i) m_pictures[i] = CPicture::FromFile(paths[i]);
  m_fetched = true;
}

void CZavResources::FetchTexts() {
  if (!m_calls || m_fetched) return;
  const zavnet::CXResourceNameList request = ResourceRequest(m_names, {});
  zavnet::CXTextResourceList received;
  try {
    if (m_calls->r_GetTextResource(m_type, request, 0, false, &received)) {
      m_texts.clear();
      for (const auto& element : received) m_texts.push_back(element.Text);
    }
  } catch (...) {
    // Unchecked fetches report nothing; the texts keep what they held.
  }
  m_fetched = true;
}

void CZavResources::FetchFiles() {
  if (!m_calls || !m_store || m_fetched) return;
  m_paths.assign(m_names.size(), CString());
  try {
    m_store->GetBinaryResources(m_type, m_names, {}, m_paths, false);
  } catch (...) {
    // As above: what the store placed stays.
  }
  m_fetched = true;
}
