#pragma once
// A zavserver of the test with the demo user signed in on a connection
// object that makes monitoring connections; kept apart from the program's
// headers (the middleware's internals are not for them).
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"

#include <memory>
#include <string>
#include <vector>

class CStationServer {
 public:
  virtual ~CStationServer() = default;
  // extraIni: further lines of the client's INI ("[NEVO]\nZORBPOLLINGTIMER=1\n").
  static std::unique_ptr<CStationServer> Start(const std::string& extraIni = "");
  virtual IZavConnection* Main() = 0;
  // The colleague of the second station ("kollege") signed in on a client of
  // their own, made at the first call; signs out with the server.
  virtual IZavConnection* Colleague() = 0;
  // How often stations signing in from now on ask who of their buttons is online.
  virtual void PollUserStatesEvery(int seconds) = 0;
  // An agency search of the main connection over all time for a term.
  virtual CComPtr<IZavSuche> AgencySearch(const char16_t* term) = 0;
  // Whether the server holds a session of that user.
  virtual bool HasSessionOf(const std::string& user) = 0;
  // A message the demo station's profile routes into its inbox.
  virtual void Arrive(const std::string& title) = 0;
  // The same with further fields of the message ("ORIGINALBILDID=id:update").
  virtual void ArriveWith(const std::string& title, const std::vector<std::string>& attributes) = 0;
  // A message of the inbox that another station already sent on; its number.
  virtual long long ArriveHandledBy(const std::string& title, const std::string& station) = 0;
  // The statuses of a message's history, oldest first.
  virtual std::vector<std::string> Statuses(long long number) = 0;
  // A message of the inbox with a picture attached.
  virtual void ArriveWithPicture(const std::string& title) = 0;
  // A message put straight into the demo station's folder of that name on the server.
  virtual bool FillFolder(const std::string& folder, const std::string& title) = 0;
  // A folder of the editorial system's tree (parent "" at the top).
  virtual void PutEditorialFolder(const std::string& id, const std::string& parent, const std::string& name,
                                  bool readOnly) = 0;
  // An open editorial task of the demo customer for that station.
  virtual void PutTask(const std::string& key, const std::string& title, const std::string& station) = 0;
  // How often the server ran a procedure.
  virtual long long Calls(const char* procedure) = 0;
  // A fault switch of the server ("hold:r_NevoMoveTreffer", "status:...").
  virtual void SetFault(const std::string& fault) = 0;
  virtual void ClearFaults() = 0;
  // The hits in a station's fixed folder ("inbox", ...), -1 without it.
  virtual long long InFolder(const std::string& station, const std::string& kind) = 0;
  // The hits in the demo station's named folder, -1 without it.
  virtual long long InNamedFolder(const std::string& name) = 0;
  // The server's fault switch ("close:r_NevoSendMeldung"); empty clears it.
  virtual void Fault(const std::string& spec) = 0;
};
