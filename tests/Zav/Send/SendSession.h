#pragma once
// A zavserver of the test with colleagues of the demo user's customer (and
// one user of another customer), the demo user signed in; colleagues sign in
// on connections of their own. Kept apart from the program's headers.
#include <memory>
#include <string>
#include <vector>

struct IZavConnection;

class CSendSession {
 public:
  virtual ~CSendSession() = default;
  // Colleagues: kollege "Karl Kollege" (shortcut KK),
  // kathrin "Kathrin Kurz"; fremd "Fritz Fremd" of another customer.
  static std::unique_ptr<CSendSession> Start();
  virtual bool SignedIn() const = 0;
  // The server's port on loopback, for a program that signs in on its own.
  virtual int Port() = 0;
  virtual IZavConnection* Connection() = 0;
  // Signed in as that user (password "passwort"); owned by the session.
  virtual IZavConnection* Colleague(const char16_t* user) = 0;
  // A folder of the user's with the message numbers (numbers the news store
  // does not hold stand for messages the user may not see).
  virtual bool PutFolder(const std::string& owner, const std::string& name, const std::vector<long long>& numbers) = 0;
  // How often the server has answered the procedure so far ("held:PROC":
  // how often a call of it has been held).
  virtual long long ServerCalls(const char* procedure) = 0;
  // The server's faults from now on in their command-line form
  // ("hold:r_SendAblage"); "" clears them, which lets held answers go.
  virtual void Fault(const std::string& spec) = 0;
};
