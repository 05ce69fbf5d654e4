#pragma once
// The stream persistence of the middleware's value objects.
//
// CPersistStream<I>: one object record, the 16-byte identifier of I in its
// binary layout followed by what the class's PersistData writes. For an
// interface derived from IZavPersistStream these are its IPersistStream
// methods; for IZavSuchzeit (derived from IUnknown only) they are plain
// virtual operations of the class, called through the class.
//
// CPersistVector<T>: a list of such objects, a 32-bit count followed by the
// records, on a stream, in a file, or behind a 32-bit time stamp. It holds
// one reference on each element.
#include "middleware/persist/PersistIO.h"
#include "middleware/persist/ZavStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// A record of another interface, or fewer than 16 bytes where a record should start.
inline constexpr HRESULT kPersistWrongRecord = -1613;

namespace zavnet::persist {

// Records nest (topics in topics, values in values); a hostile stream must not
// nest them deeper than the stack allows.
inline constexpr int kMaxRecordDepth = 64;

class RecordDepth {
 public:
  RecordDepth() { ++Depth(); }
  ~RecordDepth() { --Depth(); }
  RecordDepth(const RecordDepth&) = delete;
  RecordDepth& operator=(const RecordDepth&) = delete;
  bool TooDeep() const { return Depth() > kMaxRecordDepth; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};

} // namespace zavnet::persist

template <class I>
class CPersistStream : public I {
 public:
  // The identifier of the instance's interface, not a class identifier.
  virtual HRESULT GetClassID(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = iid_of<I>();
    return S_OK;
  }
  // The object always counts as changed.
  virtual HRESULT IsDirty() { return S_OK; }
  virtual HRESULT Load(IStream* pstm) {
    if (!pstm) return E_POINTER;
    const zavnet::persist::RecordDepth depth;
    if (depth.TooDeep()) return E_FAIL;
    BYTE header[16];
    ULONG got = 0;
    const HRESULT hr = zavnet::persist::ReadGuidBytes(pstm, header, got);
    if (FAILED(hr)) return hr;
    static constexpr BYTE kZero[16]{};
    if (got == 16 && std::memcmp(header, kZero, 16) == 0) return E_POINTER;
    BYTE expected[16];
    zavnet::persist::GuidToBytes(iid_of<I>(), expected);
    if (got < 16 || std::memcmp(header, expected, 16) != 0) return kPersistWrongRecord;
    return PersistData(pstm, 0);
  }
  // The clear-dirty flag has no effect.
  virtual HRESULT Save(IStream* pstm, BOOL) {
    if (!pstm) return E_POINTER;
    const HRESULT hr = zavnet::persist::WriteGuid(pstm, iid_of<I>());
    if (FAILED(hr)) return hr;
    return PersistData(pstm, 1);
  }
  virtual HRESULT GetSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }
  virtual HRESULT PersistData(IStream* pstm, LONG save) = 0;

 protected:
  ~CPersistStream() = default;
};

template <class T, class S = CStream>
class CPersistVector : public std::vector<CComPtr<CComObject<T>>> {
 public:
  using Element = CComObject<T>;
  virtual ~CPersistVector() = default;
  CPersistVector() = default;
  CPersistVector(const CPersistVector&) = default;
  CPersistVector& operator=(const CPersistVector&) = default;
  CPersistVector(CPersistVector&&) noexcept = default;
  CPersistVector& operator=(CPersistVector&&) noexcept = default;

  // Reads a list from the file (path in UTF-8) and appends it.
  virtual HRESULT LoadFromFile(const std::string& path) {
    CComPtr<CComObject<S>> stream;
    if (FAILED(zav::com::MakeObject(stream))) return E_FAIL;
    HRESULT hr = stream->OpenPath(path, kStreamModeRead);
    if (FAILED(hr)) return hr;
    hr = Load(stream);
    const HRESULT closed = stream->Close();
    return FAILED(closed) ? closed : hr;
  }

  // Reads a count and that many records, appending them. A record that meets
  // the end of the data ends the list early (S_OK); any other failure empties
  // the whole vector (E_FAIL).
  virtual HRESULT Load(IStream* pstm) {
    if (!pstm) return E_POINTER;
    std::uint32_t count = 0;
    HRESULT hr = zavnet::persist::ReadU32(pstm, count);
    if (FAILED(hr)) return hr;
    hr = S_OK;
    // A hostile count must not reserve memory the data cannot back.
    this->reserve(this->size() + std::min<std::uint32_t>(count, 64));
    for (std::uint32_t i = 0; i < count; ++i) {
      CComPtr<Element> element;
      if (FAILED(zav::com::MakeObject(element))) {
        hr = E_FAIL;
        break;
      }
      const HRESULT loaded = element->Load(pstm);
      if (loaded == kStreamEndOfData) break;
      if (loaded != S_OK) {
        hr = E_FAIL;
        break;
      }
      this->push_back(std::move(element));
    }
    if (FAILED(hr)) this->clear();
    return hr;
  }

  // Writes the list to the file: created or emptied with create, else written
  // over from its start.
  virtual HRESULT SaveToFile(const std::string& path, bool create) {
    CComPtr<CComObject<S>> stream;
    if (FAILED(zav::com::MakeObject(stream))) return E_FAIL;
    HRESULT hr = stream->OpenPath(path, create ? kStreamModeCreate | kStreamModeWrite : kStreamModeWrite);
    if (SUCCEEDED(hr)) hr = Save(stream);
    const HRESULT closed = stream->Close();
    return FAILED(closed) ? closed : hr;
  }

  virtual HRESULT Save(IStream* pstm) {
    if (!pstm) return E_POINTER;
    HRESULT hr = zavnet::persist::WriteU32(pstm, static_cast<std::uint32_t>(this->size()));
    if (FAILED(hr)) return hr;
    for (const auto& element : *this) {
      hr = element->Save(pstm, TRUE);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // Replaces the contents by the list read behind the time stamp (none when
  // timestamp is null). Failures throw with the text of what could not be read.
  void LoadWithTimestamp(IStream* pstm, LONG* timestamp) {
    this->clear();
    if (timestamp) {
      std::int32_t value = 0;
      if (!pstm || FAILED(zavnet::persist::ReadI32(pstm, value))) {
        *timestamp = 0;
        throw std::runtime_error("Fehler beim Laden des Timestamps");
      }
      *timestamp = value;
    }
    if (FAILED(Load(pstm))) {
      this->clear();
      if (timestamp) *timestamp = 0;
      throw std::runtime_error("Fehler beim Laden der Werte");
    }
    if (this->empty() && timestamp) *timestamp = 0;
  }

  void SaveWithTimestamp(IStream* pstm, const LONG* timestamp) {
    if (timestamp && (!pstm || FAILED(zavnet::persist::WriteI32(pstm, *timestamp))))
      throw std::runtime_error("Fehler beim Speichern des Timestamps");
    if (FAILED(Save(pstm))) throw std::runtime_error("Fehler beim Speichern der Werte");
  }
};
