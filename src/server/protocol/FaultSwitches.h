#pragma once
// Faults the server can be told to produce, so that tests provoke every
// failure the client must survive. Each switch names the procedure it hits
// ("" hits every call) and stays until cleared. Thread-safe.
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

  // Reads a switch from its command-line form:
  //   status:PROC:CODE:TEXT  http500[:PROC]  close[:PROC]  short[:PROC]
  //   swap[:PROC]  pointerids[:PROC]  slow:MS[:PROC]  after:N:status:PROC:CODE:TEXT
  static std::optional<FaultSwitch> Parse(const std::string& text);

 private:
  mutable std::mutex m_mutex;
  std::vector<FaultSwitch> m_switches;
  std::vector<unsigned> m_seen; // calls each switch has seen, beside m_switches
};

} // namespace zav::server
