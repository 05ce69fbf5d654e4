#pragma once
// The names of the user's storage folders in the server's order, fetched at
// the first read and dropped after every change of a folder. Threads read,
// fetch and drop them at once (a folder made on one, the names read on
// another, the sign-out dropping them): every use takes the cache's lock,
// never across the fetch, and readers get copies. A fetch that a change
// overtook answers its caller but is not kept. A fetch the server refused, or
// one its connection dropped, is kept neither: it is no empty list of
// folders, and the next read asks the server again.
#include "platform/CString.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class CAblageNamen {
 public:
  // The names, or none when they are to be fetched.
  std::optional<std::vector<CString>> Names() const;
  bool Contains(const CString& name) const;
  // Taken before a fetch, handed back with its result.
  std::uint64_t Generation() const;
  // A fetch's result, kept when ok and no change overtook it. Answers the
  // names for the fetch's caller: none for a failed fetch, which leaves the
  // names still to be fetched.
  std::optional<std::vector<CString>> Keep(std::vector<CString> names, bool ok, std::uint64_t generation);
  // After a change of a folder, and at the sign-out.
  void Drop();

 private:
  mutable std::mutex m_Lock;
  std::vector<CString> m_Names;
  bool m_Loaded = false;
  std::uint64_t m_Generation = 0;
};
