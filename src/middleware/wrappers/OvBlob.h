#pragma once
// An owned byte block: the wrappers' form of a wire blob (RpcBlob: count and pointer).
#include <cstdint>
#include <vector>

#include "middleware/rpc/stream/RpcStream.h"
#include "platform/WinTypes.h"

namespace zavnet {

class COvBlob {
 public:
  COvBlob() = default;
  COvBlob(DWORD count, const BYTE* bytes) { Assign(count, bytes); }
  explicit COvBlob(const RpcBlob& blob) { Assign(blob.length, blob.bytes); }

  DWORD GetSize() const { return static_cast<DWORD>(m_bytes.size()); }
  // Null when empty.
  const BYTE* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

  // A count of 0 or a null pointer empties the block; otherwise it takes a copy.
  void Assign(DWORD count, const BYTE* bytes);
  void Assign(const RpcBlob& blob) { Assign(blob.length, blob.bytes); }
  COvBlob& Clear();

  friend bool operator==(const COvBlob&, const COvBlob&) = default;

 private:
  std::vector<BYTE> m_bytes;
};

}  // namespace zavnet
