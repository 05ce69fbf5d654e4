#pragma once
// What the editorial-task lists need of the monitoring connection that made
// their folders: who the station is, the other folders' lists and task
// lists, and whom a recipient's name stands for. The monitoring connection
// implements it; results/ never includes that connection.
#include "middleware/interfaces/IZavSuche.h"
#include "platform/CString.h"

#include <vector>

class CSucheMergeNevo;

class IZorbTaskHost {
 public:
  // The station's short code and the signed-in user's real name.
  virtual CString StationCode() = 0;
  virtual CString RealUserName() = 0;
  virtual std::vector<CString> MonitoredStations() = 0;
  // Whether the task list of any folder (the completed one too) holds a task of that key.
  virtual bool HoldsTask(const CString& key) = 0;
  // The merged list of the folder with that server id, held; null when there is none.
  virtual CComPtr<IZavSuche> FolderList(LONG rechercheId) = 0;
  // A recipient's name as the editorial system knows it: a station's code, or
  // the user name of a user of the editorial system; neither for anyone else.
  struct Recipient {
    CString user;
    CString station;
  };
  virtual Recipient ResolveRecipient(const CString& name) = 0;

 protected:
  ~IZorbTaskHost() = default;
};
