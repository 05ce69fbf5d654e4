#pragma once
// How many bytes the addresses of picture answers may bring into memory: a
// list's budget shared by its calls under way, and one call's share of it.
// The addresses come from the server, so neither one answer nor many calls
// at once can make the client hold more than the bounds.
#include "middleware/attachments/UrlContent.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

// What one request may load from its answer's addresses in all (a single
// address of a save may load its own, larger bound; a full picture the whole
// share), and what the requests of one list under way may hold together.
inline constexpr std::size_t kMaxUrlBytesPerCall = zav::anhang::kMaxFullPictureBytes;
inline constexpr std::size_t kMaxUrlBytesPerList = 200000000;

class CUrlBytesBudget {
 public:
  explicit CUrlBytesBudget(std::size_t limit) : m_Limit(limit) {}
  CUrlBytesBudget(const CUrlBytesBudget&) = delete;
  CUrlBytesBudget& operator=(const CUrlBytesBudget&) = delete;

  // Reserves up to `wanted` bytes: what was granted (0 when the budget is spent).
  std::size_t Reserve(std::size_t wanted) {
    std::size_t used = m_Used.load();
    for (;;) {
      const std::size_t granted = std::min(wanted, m_Limit - std::min(used, m_Limit));
      if (granted == 0) return 0;
      if (m_Used.compare_exchange_weak(used, used + granted)) return granted;
    }
  }
  // Gives back bytes Reserve granted.
  void Release(std::size_t bytes) { m_Used.fetch_sub(bytes); }
  std::size_t Used() const { return m_Used.load(); }

  // One call's share: at most `callLimit` bytes in all, each address at most
  // what it asks for; what the call keeps goes back to the list when it ends.
  class Call {
   public:
    Call(CUrlBytesBudget& list, std::size_t callLimit) : m_List(list), m_Left(callLimit) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call() { m_List.Release(m_Kept); }
    // The bytes one address may load now (0: none left).
    std::size_t Take(std::size_t perAddress) {
      const std::size_t granted = m_List.Reserve(std::min(perAddress, m_Left));
      m_Left -= granted;
      return granted;
    }
    // The address loaded `used` of the `granted` bytes: the rest goes back.
    void Keep(std::size_t granted, std::size_t used) {
      used = std::min(used, granted);
      m_List.Release(granted - used);
      m_Left += granted - used;
      m_Kept += used;
    }

   private:
    CUrlBytesBudget& m_List;
    std::size_t m_Left;
    std::size_t m_Kept = 0;
  };

 private:
  const std::size_t m_Limit;
  std::atomic<std::size_t> m_Used{0};
};
