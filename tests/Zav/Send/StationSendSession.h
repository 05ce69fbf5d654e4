#pragma once
// The demo monitoring station signed in against a zavserver of the test,
// with a second station NEVO2 of the same customer; messages and editorial
// tasks arrive in its inbox on request. Kept apart from the program's headers.
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/Com.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct IZavConnection;

class CStationSendSession {
 public:
  virtual ~CStationSendSession() = default;
  // mayForward: the demo user may send hits on to stations (product EMO_ZAVINB).
  static std::unique_ptr<CStationSendSession> Start(bool mayForward = true);
  virtual bool Connected() = 0;
  // A message for the demo station; its number.
  virtual std::int64_t Arrive(const std::string& title) = 0;
  // A message with a picture attached, as a picture hit; its number.
  virtual std::int64_t ArriveWithPicture(const std::string& title) = 0;
  // The user's agency search over all times for a term, once it has that many hits.
  virtual CComPtr<IZavSuche> AgencySearch(const char16_t* term, int count) = 0;
  // The attached picture's bytes.
  static std::string PictureBytes();
  // An editorial task for the demo station.
  virtual void PutTask(const std::string& key, const std::string& title) = 0;
  // The station's list at a place (0 inbox, 2 completed) once it holds that many hits.
  virtual CComPtr<IZavSuche> ListWith(long place, int count) = 0;
  virtual std::string StatusOf(std::int64_t number) = 0;
  virtual std::string TaskStation(const std::string& key) = 0;
  // The editorial user a task is assigned to ("" when none or no such task).
  virtual std::string TaskUser(const std::string& key) = 0;
  // The messages handed into an editorial folder.
  virtual std::size_t EditorialItems(const std::string& folder) = 0;
  virtual std::int64_t InFolder(const std::string& station, const std::string& kind) = 0;
  virtual std::int64_t Calls(const char* procedure) = 0;
  // The server's one fault from now on in its command-line form
  // ("slow:1500:r_CallHttpService"); "" clears it.
  virtual void Fault(const std::string& spec) = 0;
  // The demo user's connection and the station's.
  virtual IZavConnection* Root() = 0;
  virtual IZavNevoConnection* Station() = 0;
};
