#pragma once
// The exceptions with which the middleware's own code says that a server
// operation cannot go on. Thrown by value, caught by reference; none crosses
// a COM method. A handler for rpc_exception also takes the three others, so
// callers that tell them apart catch pre_exception first.
#include <exception>

class rpc_exception : public std::exception {
 public:
  rpc_exception() = default;
  rpc_exception(const rpc_exception&) = default;
  ~rpc_exception() override = default;
  const char* what() const noexcept override { return ""; }
};

// A precondition of the operation does not hold (such as no session).
class pre_exception : public rpc_exception {
 public:
  pre_exception() = default;
  pre_exception(const pre_exception&) = default;
  ~pre_exception() override = default;
  const char* what() const noexcept override { return "precondition is not met"; }
};

// The operation is to be abandoned.
class stop_exception : public rpc_exception {
 public:
  stop_exception() = default;
  stop_exception(const stop_exception&) = default;
  ~stop_exception() override = default;
  const char* what() const noexcept override { return "Operation is stopped"; }
};

// The connection cannot be used any more. The text is the system's own, typo included.
class conn_exception : public rpc_exception {
 public:
  conn_exception() = default;
  conn_exception(const conn_exception&) = default;
  ~conn_exception() override = default;
  const char* what() const noexcept override { return "No connection availailable at the moment"; }
};
