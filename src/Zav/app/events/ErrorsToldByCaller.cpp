#include "app/events/ErrorsToldByCaller.h"

namespace {

// Scopes open on this thread; each thread counts only its own.
thread_local int t_open = 0;

} // namespace

CErrorsToldByCaller::CErrorsToldByCaller() { ++t_open; }

CErrorsToldByCaller::~CErrorsToldByCaller() { --t_open; }

bool CErrorsToldByCaller::OnThisThread() { return t_open > 0; }
