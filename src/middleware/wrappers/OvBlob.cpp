#include "middleware/wrappers/OvBlob.h"

namespace zavnet {

void COvBlob::Assign(DWORD count, const BYTE* bytes) {
  if (count == 0 || bytes == nullptr) {
    Clear();
    return;
  }
  if (bytes == m_bytes.data()) return;  // its own block
  m_bytes.assign(bytes, bytes + count);
}

COvBlob& COvBlob::Clear() {
  std::vector<BYTE>().swap(m_bytes);
  return *this;
}

}  // namespace zavnet
