#include "server/protocol/FaultSwitches.h"

#include <algorithm>

namespace zav::server {
namespace {

std::vector<std::string> SplitColons(const std::string& text, size_t maxParts) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() + 1 < maxParts) {
    const size_t colon = text.find(':', start);
    if (colon == std::string::npos) break;
    parts.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool ToNumber(const std::string& text, unsigned long limit, unsigned long& value) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
  value = std::stoul(text);
  return value <= limit;
}

} // namespace

void CFaultSwitches::Set(const FaultSwitch& fault) {
  std::lock_guard lock(m_mutex);
  m_switches.push_back(fault);
  m_seen.push_back(0);
}

void CFaultSwitches::Clear() {
  std::lock_guard lock(m_mutex);
  m_switches.clear();
  m_seen.clear();
  m_cleared.notify_all();
}

bool CFaultSwitches::HeldLocked(const std::string& procedure) const {
  return std::any_of(m_switches.begin(), m_switches.end(), [&](const FaultSwitch& s) {
    return s.kind == FaultKind::Hold && (s.procedure.empty() || s.procedure == procedure);
  });
}

void CFaultSwitches::WaitWhileHeld(const std::string& procedure) {
  std::unique_lock lock(m_mutex);
  m_cleared.wait_for(lock, kHoldLimit, [&] { return !HeldLocked(procedure); });
}

FaultPlan CFaultSwitches::PlanFor(const std::string& procedure) const {
  FaultPlan plan;
  std::lock_guard lock(m_mutex);
  for (const FaultSwitch& s : m_switches) {
    if (!s.procedure.empty() && s.procedure != procedure) continue;
    if (s.skipCalls > 0) continue; // answered by StatusFor, which counts the calls
    switch (s.kind) {
      case FaultKind::Status: plan.status = s; break;
      case FaultKind::Http500: plan.http500 = true; break;
      case FaultKind::CloseConnection: plan.closeConnection = true; break;
      case FaultKind::ShortReply: plan.shortReply = true; break;
      case FaultKind::OppositeByteOrder: plan.oppositeByteOrder = true; break;
      case FaultKind::PointerIds: plan.pointerIds = true; break;
      case FaultKind::NoStatus: break; // answered by StatusFor, in the handler's stead
      case FaultKind::Hold: plan.held = true; break;
      case FaultKind::WrongState: plan.wrongState = true; break;
      case FaultKind::NoAccessToken: plan.noAccessToken = true; break;
      case FaultKind::Slow: plan.delayMilliseconds = std::max(plan.delayMilliseconds, s.milliseconds); break;
    }
  }
  return plan;
}

std::optional<FaultSwitch> CFaultSwitches::StatusFor(const std::string& procedure) {
  std::optional<FaultSwitch> status;
  std::lock_guard lock(m_mutex);
  for (size_t i = 0; i < m_switches.size(); ++i) {
    const FaultSwitch& s = m_switches[i];
    if ((s.kind != FaultKind::Status && s.kind != FaultKind::NoStatus) ||
        (!s.procedure.empty() && s.procedure != procedure))
      continue;
    if (s.skipCalls > 0 && ++m_seen[i] <= s.skipCalls) continue;
    status = s;
  }
  return status;
}

std::optional<FaultSwitch> CFaultSwitches::Parse(const std::string& text) {
  const std::string kind = text.substr(0, text.find(':'));
  FaultSwitch s;
  if (kind == "after") {
    const auto parts = SplitColons(text, 3);
    unsigned long skip = 0;
    if (parts.size() != 3 || !ToNumber(parts[1], 1000000, skip) || skip == 0) return std::nullopt;
    auto inner = Parse(parts[2]);
    if (!inner || inner->kind != FaultKind::Status || inner->skipCalls != 0) return std::nullopt;
    inner->skipCalls = static_cast<unsigned>(skip);
    return inner;
  }
  if (kind == "status") {
    const auto parts = SplitColons(text, 4);
    unsigned long code = 0;
    if (parts.size() != 4 || parts[1].empty() || !ToNumber(parts[2], 65535, code)) return std::nullopt;
    s.kind = FaultKind::Status;
    s.procedure = parts[1];
    s.code = static_cast<std::uint16_t>(code);
    s.text = parts[3];
    return s;
  }
  if (kind == "slow") {
    const auto parts = SplitColons(text, 3);
    unsigned long ms = 0;
    if (parts.size() < 2 || !ToNumber(parts[1], 600000, ms)) return std::nullopt;
    s.kind = FaultKind::Slow;
    s.milliseconds = static_cast<unsigned>(ms);
    if (parts.size() == 3) s.procedure = parts[2];
    return s;
  }
  const auto parts = SplitColons(text, 2);
  if (kind == "http500") s.kind = FaultKind::Http500;
  else if (kind == "close") s.kind = FaultKind::CloseConnection;
  else if (kind == "short") s.kind = FaultKind::ShortReply;
  else if (kind == "swap") s.kind = FaultKind::OppositeByteOrder;
  else if (kind == "pointerids") s.kind = FaultKind::PointerIds;
  else if (kind == "nostatus") s.kind = FaultKind::NoStatus;
  else if (kind == "hold") s.kind = FaultKind::Hold;
  else if (kind == "wrongstate") s.kind = FaultKind::WrongState;
  else if (kind == "notoken") s.kind = FaultKind::NoAccessToken;
  else return std::nullopt;
  if (parts.size() == 2) s.procedure = parts[1];
  return s;
}

} // namespace zav::server
