#pragma once
// Reads the items of a worker thread's start block in the order they were
// given to AddThread (header words first: the handed mutex and the logger).
#include "platform/Semaphore.h"
#include "platform/ThreadArguments.h"

class CThreadItems {
 public:
  explicit CThreadItems(const void* block) : m_block(block) {}
  // The start barrier the table handed over (null when it handed none).
  CSemaphore* Barrier() const { return ReadThreadArgument<CSemaphore*>(m_block, 0); }
  template <class T>
  T Next() {
    const T value = ReadThreadArgument<T>(m_block, m_at);
    m_at += sizeof(T);
    return value;
  }

 private:
  const void* m_block;
  std::size_t m_at = kThreadHeaderSize;
};
