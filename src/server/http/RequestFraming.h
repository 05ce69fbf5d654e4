#pragma once
// The checks of a request head that decide, before any of its body is read,
// whether the body can be taken: header names without white space, one length
// only, and no transfer coding (the protocol's client always sends the length,
// and a chunked body would keep the connection waiting for chunks of any
// announced size).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zav::server {

struct FramingRefusal {
  unsigned status = 0; // 0: the head is fine
  std::string text;
};

// `headers`: the request's header lines as name and value, in order.
FramingRefusal CheckFraming(const std::vector<std::pair<std::string, std::string>>& headers, std::size_t maxBodyBytes);

} // namespace zav::server
