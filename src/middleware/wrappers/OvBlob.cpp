#include "middleware/wrappers/OvBlob.h"

namespace zavnet {

void COvBlob::Assign(DWORD count, const BYTE* bytes) {
  if (count == 0 || bytes == nullptr) {
    Clear();
    return;
  }
  // Copied aside first: the bytes may lie in this block.
  std::vector<BYTE> copy(bytes, bytes + count);
  m_bytes.swap(copy);
}

COvBlob& COvBlob::Clear() {
  std::vector<BYTE>().swap(m_bytes);
  return *this;
}

}  // namespace zavnet
