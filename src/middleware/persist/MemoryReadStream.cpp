/*
 * Read and Seek share one position, which may lie past the end; Read then delivers nothing and
 * counts a short read.
 */
#include "middleware/persist/MemoryReadStream.h"

#include "middleware/persist/ZavStream.h"

#include <cstring>

HRESULT CMemoryReadStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (!pv) return E_POINTER;
  // Compared before subtracting, since the unsigned difference would wrap past the end. With 10
  // bytes and position 8, a read of 4 delivers 2.
  const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
  const std::size_t n = cb < left ? cb : left;
  // Most reads are single numbers: copies of a fixed size stay inline.
  const char* from = m_bytes.data() + m_position;
  switch (n) {
    case 0: break;
    case 1: std::memcpy(pv, from, 1); break;
    case 2: std::memcpy(pv, from, 2); break;
    case 4: std::memcpy(pv, from, 4); break;
    case 16: std::memcpy(pv, from, 16); break;
    default: std::memcpy(pv, from, n);
  }
  m_position += n;
  if (n < cb) ++m_shortReads;
  // A caller that asks for the count gets S_OK even for a short read and has to compare the count
  // itself, as ReadExact does.
  if (pcbRead) {
    *pcbRead = static_cast<ULONG>(n);
    return S_OK;
  }
  return n < cb ? kStreamEndOfData : S_OK;
}

HRESULT CMemoryReadStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  const long long base = dwOrigin == STREAM_SEEK_CUR   ? static_cast<long long>(m_position)
                         : dwOrigin == STREAM_SEEK_END ? static_cast<long long>(m_bytes.size())
                                                       : 0;
  const long long target = base + dlibMove.QuadPart;
  if (target < 0) return -25;
  m_position = static_cast<std::size_t>(target);
  if (plibNewPosition) plibNewPosition->QuadPart = m_position;
  return S_OK;
}
