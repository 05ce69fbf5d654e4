#pragma once
// A worker's server calls whose refusals the caller tells the user itself,
// with what the connection does not know (which template, what was kept):
// while a scope lives on a thread, the connection's stopping errors raised on
// that thread open no box of their own. The connection keeps their text for
// the caller to read. Questions, notices and a lost session still reach the
// user as before.
class CErrorsToldByCaller {
 public:
  CErrorsToldByCaller();
  ~CErrorsToldByCaller();
  CErrorsToldByCaller(const CErrorsToldByCaller&) = delete;
  CErrorsToldByCaller& operator=(const CErrorsToldByCaller&) = delete;

  // A scope lives on the calling thread.
  static bool OnThisThread();
};
