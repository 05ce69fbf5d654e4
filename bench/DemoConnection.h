#pragma once
// A zavserver in process with the demo corpus and a connection object
// signed in to it as demo, for benchmarks of the program's side, whose
// headers must not meet the middleware's (their colour helpers differ).
#include "platform/com/ComTypes.h"

#include <memory>
#include <string>
#include <vector>

struct IZavConnection;
struct IZavSuchzeit;

namespace zavbench {

class CDemoConnection {
 public:
  // imports: files of messages the store also holds (the server's --import).
  // stations: the demo customer's monitoring stations too, polled every second.
  explicit CDemoConnection(int messages, std::vector<std::string> imports = {}, bool stations = false);
  ~CDemoConnection();
  CDemoConnection(const CDemoConnection&) = delete;
  CDemoConnection& operator=(const CDemoConnection&) = delete;

  // The signed-in connection; null when the sign-in failed.
  IZavConnection* Connection() const;
  // A new search time of the middleware (on the workstation's clock).
  static HRESULT NewSuchzeit(IZavSuchzeit** out);
  // Adds messages of the term's title to the store, each with a generated
  // picture (its cells from the message's number), a second apart up to now.
  void InsertPictureMessages(int count, const std::string& title);
  // A message the demo station's profile routes into its inbox.
  void InsertStationMessage(const std::string& title);
  // Empties the connection's persistent cache (thumbnails among it).
  void ClearPersistentCache();
  // A year of usage up to today of the demo user and `users` - 1 colleagues
  // of its customer, all in the server's usage list: every day each searched
  // `searchesPerDay` times and fetched texts of `sources` sources. Their names.
  std::vector<std::string> AddUsageYear(int users, int searchesPerDay, int sources);
  // How often the server has answered the procedure so far.
  long long ServerCalls(const char* procedure) const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

} // namespace zavbench
