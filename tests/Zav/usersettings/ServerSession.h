#pragma once
// A signed-in connection object against a zavserver of the test, kept apart
// from the program's headers (the middleware's internals are not for them).
#include "app/settings/ServerOptionCalls.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct IZavConnection;

class CServerSession {
 public:
  virtual ~CServerSession() = default;
  // A server with the demo user and a connection signed in as that user.
  static std::unique_ptr<CServerSession> Start();
  // The same with product keywords granted to the user beside the default ones.
  static std::unique_ptr<CServerSession> StartWithProducts(const std::vector<std::string>& extraProducts);
  // The same with external providers (code, name) the server searches in its store.
  static std::unique_ptr<CServerSession> StartWithExternProviders(
      const std::vector<std::pair<std::string, std::string>>& providers);
  // The same with the message display's demo stories (hits with PDF attachments among them).
  static std::unique_ptr<CServerSession> StartWithDemoStories();
  // The same whose server has the connection poll every second (messages added reach running searches).
  static std::unique_ptr<CServerSession> StartPolledEverySecond();
  // With server threads to spare for two calls held by a test beside the calls that go on meanwhile.
  static std::unique_ptr<CServerSession> StartWithRoomForHeldCalls();
  virtual bool SignedIn() const = 0;
  // The connection's option calls (the store's road to the server).
  virtual std::unique_ptr<IServerOptionCalls> Calls() = 0;
  // What the server holds now, past every cache of the program.
  virtual CString OnServer(const CString& key) = 0;
  virtual void SignOut() = 0;
  // The server forgets the user's sessions, as a restart of the server does.
  virtual void LoseSession() = 0;
  // The orders the server received so far from the user: each its user and lines.
  virtual std::vector<std::pair<std::string, std::vector<std::string>>> Orders(const std::string& user) = 0;
  // The asset-management exports the server kept for the user: each its parameters in order.
  virtual std::vector<std::vector<std::pair<std::string, std::string>>> DamExports(const std::string& user) = 0;
  // How often the server has answered the procedure so far.
  virtual std::int64_t ServerCalls(const char* procedure) = 0;
  // The signed-in connection as the program sees it.
  virtual IZavConnection* Connection() = 0;
  // An agency search template for the term over the whole stored time.
  virtual CComPtr<IZavSuchvorlageAgentur> AgencyTemplate(IZavRechercheAgentur* session, const char16_t* term) = 0;
  // The same for the cross and event-date sessions.
  virtual CComPtr<IZavSuchvorlageCross> CrossTemplate(IZavRechercheCross* session, const char16_t* term) = 0;
  virtual CComPtr<IZavSuchvorlageTermin> TerminTemplate(IZavRechercheTermin* session, const char16_t* term) = 0;
  // A client setting of the connection as the server's global settings would give it.
  virtual void SetGlobalClientSetting(const char16_t* name, const char16_t* value) = 0;
  // Gives the signed-in user the server's demo templates; their number.
  virtual std::size_t SeedDemoTemplates() = 0;
  // The same as a new server gives them: naming the sources the user's searches reach.
  virtual std::size_t SeedDemoTemplatesNamingSources() = 0;
  // Adds the picture-chain stories of the server tests' PictureStories.h to the store.
  virtual void AddPictureStories() = 0;
  // A message of a source (an agency or an external provider's code), stamped now;
  // its further fields ("NAME=value", e.g. its chain kind) as given.
  virtual void AddMessage(const std::string& source, const std::string& title,
                          const std::vector<std::string>& attributes = {}) = 0;
  // A message of a source stamped now with these attachments (MIME type, caption, bytes).
  struct Attachment {
    std::string mimeType, caption;
    std::vector<std::uint8_t> bytes;
  };
  virtual void AddMessageWithAttachments(const std::string& source, const std::string& title,
                                         const std::vector<Attachment>& attachments) = 0;
  // Messages of a source with these titles, stamped now, added at once in this order.
  virtual void AddMessages(const std::string& source, const std::vector<std::string>& titles) = 0;
  // A fault of the server in its command-line form ("slow:MS:PROC", …); all of them cleared.
  virtual void SetFault(const std::string& fault) = 0;
  virtual void ClearFaults() = 0;
  // A copy of the user's agency template of that name under another owner,
  // without alert (the user then has two templates of the name); false when
  // the user has no such template.
  virtual bool AddTemplateCopy(const std::string& name, const std::string& owner) = 0;
  // The names of the user's templates whose alarm is active on the server.
  virtual std::vector<std::string> ActiveAlarmNames() = 0;
  // A new search time of the middleware, on the workstation's clock.
  virtual HRESULT NewSuchzeit(IZavSuchzeit** out) = 0;
};
