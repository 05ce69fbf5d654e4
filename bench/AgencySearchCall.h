#pragma once
// One agency search as the client makes it: a new search id, then the
// template with the expression (newest first). The benchmarks of the server
// share it.
#include <string>

#include "middleware/proxies/OvRecheClient.h"
#include "server/protocol/WireBuilder.h"

// The new search's id; its hit count in *count.
inline WORD RunAgencySearch(COvRecheClient& reche, DWORD session, zav::server::CWireBuilder& builder,
                            const std::string& expression, DWORD* count) {
  namespace wire = zav::wire;
  wire::_CErrorStatus* status = nullptr;
  WORD id = 0;
  reche.r_CreateRechercheAgentur(session, u"", &id, &status);
  auto* body = builder.New<wire::_CSuchvorlageAgentur>();
  body->Text1 = builder.Text(expression);
  wire::_CSuchzeit* period = nullptr;
  char16_t* suggestion = nullptr;
  WORD position = 0, polling = 0;
  reche.r_DoRechercheAgentur(session, id, 0, 0, u"", body, 1, u"", 0, 1, count, &period, &suggestion, &position,
                             &polling, &status);
  return id;
}

// The hit indexes of the page a list opens with: its newest hits, which a
// search by time counts last (first and last index, inclusive).
struct HitPageRange {
  DWORD first;
  DWORD last;
};
inline HitPageRange OpeningPage(DWORD count, DWORD size = 100) {
  const DWORD first = count > size ? count - size : 0;
  return {first, first + size - 1};
}
