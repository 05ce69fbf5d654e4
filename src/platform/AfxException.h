#pragma once
// The class library's exceptions that pass through the utility library's
// interface. Thrown by value here (the class library threw heap pointers).
#include "platform/WinTime.h"

#include <exception>

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return "class library exception"; }
};

// An OLE or COM failure carrying its status code.
class COleException : public CException {
 public:
  explicit COleException(SCODE sc) : m_sc(sc) {}
  const char* what() const noexcept override { return "OLE exception"; }
  SCODE m_sc;
};

class CMemoryException : public CException {
 public:
  const char* what() const noexcept override { return "out of memory"; }
};

[[noreturn]] inline void AfxThrowOleException(SCODE sc) { throw COleException(sc); }
[[noreturn]] inline void AfxThrowMemoryException() { throw CMemoryException(); }
