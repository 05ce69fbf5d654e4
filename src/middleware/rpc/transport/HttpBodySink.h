#pragma once
// A receiver of a download, written to piece by piece (the write operation of
// a sequential stream).
#include "platform/WinTypes.h"

class CHttpBodySink {
 public:
  virtual ~CHttpBodySink() = default;
  // Returns 0 on success; *written tells how many bytes were taken.
  virtual int Write(const void* data, ULONG count, ULONG* written) = 0;
};
