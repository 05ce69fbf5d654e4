#pragma once
// Faults the server can be told to produce, so that tests provoke every
// failure the client must survive. Each switch names the procedure it hits
// ("" hits every call) and stays until cleared. Thread-safe.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

enum class FaultKind {
  Status,         // answer with this error status and text instead of the real answer
  Http500,        // HTTP 500 without a reply message
  CloseConnection, // drop the connection without answering
  ShortReply,     // cut the reply message in the middle
  OppositeByteOrder, // write the reply in the other byte order
  PointerIds,     // write the reply with pointer ids even where nothing repeats
  Slow,           // answer only after `milliseconds`
  NoStatus,       // answer without an error status instead of the real answer:
                  // a call that failed without a word of why
  Hold,           // answer only once the faults are cleared (at most kHoldLimit),
                  // so a test sees the client while the answer is outstanding
  // The identity provider's (procedure "idp"):
  WrongState,     // the redirect to the program carries another state than asked for
  NoAccessToken,  // the token answer is a 200 without an access_token
};

struct FaultSwitch {
  FaultKind kind = FaultKind::Status;
  std::string procedure; // "r_DoLogin"; "" = every procedure
  std::uint16_t code = 0;
  std::string text;
  unsigned milliseconds = 0;
  // A status fault spares this many calls of its procedure first ("after:N:…"),
  // so that a test fails, say, the second save but not the first.
  unsigned skipCalls = 0;
};

// The faults that apply to one call.
struct FaultPlan {
  std::optional<FaultSwitch> status;
  bool http500 = false;
  bool closeConnection = false;
  bool shortReply = false;
  bool oppositeByteOrder = false;
  bool pointerIds = false;
  unsigned delayMilliseconds = 0;
  bool held = false;
  bool wrongState = false;
  bool noAccessToken = false;
};

class CFaultSwitches {
 public:
  void Set(const FaultSwitch& fault);
  void Clear();
  FaultPlan PlanFor(const std::string& procedure) const;
  // The fault that answers this call of the procedure in its handler's stead
  // (a status, or no status at all), counting the call for the faults that
  // spare their first calls. Once per call.
  std::optional<FaultSwitch> StatusFor(const std::string& procedure);
  // Returns once no hold applies to the procedure any more, or after kHoldLimit
  // (a forgotten hold must not keep the server from stopping).
  void WaitWhileHeld(const std::string& procedure);
  static constexpr std::chrono::seconds kHoldLimit{60};

  // Reads a switch from its command-line form:
  //   status:PROC:CODE:TEXT  http500[:PROC]  close[:PROC]  short[:PROC]
  //   swap[:PROC]  pointerids[:PROC]  slow:MS[:PROC]  hold[:PROC]  after:N:status:PROC:CODE:TEXT
  //   wrongstate[:idp]  notoken[:idp]
  static std::optional<FaultSwitch> Parse(const std::string& text);

 private:
  bool HeldLocked(const std::string& procedure) const;

  mutable std::mutex m_mutex;
  std::condition_variable m_cleared;
  std::vector<FaultSwitch> m_switches;
  std::vector<unsigned> m_seen; // calls each switch has seen, beside m_switches
};

} // namespace zav::server
