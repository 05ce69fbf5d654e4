#pragma once
// SIGPIPE at its default while it lives, whatever the process had before: a
// write of the code under test to a peer that has hung up, made without
// asking not to be signalled, then ends the test (or a program it starts,
// which inherits what is ignored here) as it would end the program.
#include <csignal>

namespace zavtest {

class DefaultSigpipe {
 public:
  DefaultSigpipe() : m_before(std::signal(SIGPIPE, SIG_DFL)) {}
  ~DefaultSigpipe() { std::signal(SIGPIPE, m_before); }
  DefaultSigpipe(const DefaultSigpipe&) = delete;
  DefaultSigpipe& operator=(const DefaultSigpipe&) = delete;

 private:
  void (*m_before)(int);
};

} // namespace zavtest
