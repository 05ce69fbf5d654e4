#pragma once
// Sending chosen hits on to the recipients of the send record: the
// editorial system (tasks as tasks, the other hits handed over together),
// users and monitoring stations through the search's bulk selection, with
// the status and the move into the completed folder that a monitoring
// station's list makes after an editorial send. The hit list's send
// command and the full-text pane's forwarding share it; a failed middleware
// call throws _com_error and ends the send where it failed.
#include "platform/com/Com.h"

#include <QString>

#include <functional>
#include <vector>

class CSendData;
struct IZavSuche;
struct IZavTreffer;

struct SendFlowOptions {
  bool kiv = false;
  int paneType = 0;         // 8: a monitoring station's list, 6: the inbox
  LONG solveTaskOnDel = 0;  // the station's NEVO_SOLVE_TASK_ON_DEL
  bool taskWarning = true;  // Prefs\NevoTaskWarning
  // Prefs\InboxDeleteOnSend: in the inbox (pane type 6), what was sent on is deleted there.
  bool inboxDeleteOnSend = false;
  // Hands the hits that are no tasks to the editorial system in one call;
  // false when it cannot (the program has no exporter, or the service
  // refused them: they are then not sent there).
  std::function<bool(const std::vector<IZavTreffer*>& hits)> handOverToZorb = [](const std::vector<IZavTreffer*>&) {
    return false;
  };
  // The complete path of an editorial folder id (the Kiv edition's recipients).
  std::function<QString(const QString& folderId)> zorbFolderPath = [](const QString& id) { return id; };
  // Mails the selection to the record's e-mail recipients; null: not offered.
  std::function<void(CSendData& record)> sendEmail;
  // Shows the task warning; answers whether it is to be shown again.
  std::function<bool()> showTaskWarning = [] { return true; };
};

struct SendFlowResult {
  bool zorbStep = false, usersStep = false, stationsStep = false, emailStep = false;
  bool moved = false;            // the sent hits went into the completed folder
  bool taskWarningShown = false;
  bool taskWarningOff = false;   // the user asked not to see it again
  bool deletedFromInbox = false; // the sent hits left the inbox for its folder of deleted articles
};

class CSendFlow {
 public:
  CSendFlow(IZavSuche* search, std::vector<CComPtr<IZavTreffer>> hits, CSendData& record, SendFlowOptions options);

  // Before the send dialog: the hits' monitoring notes become the record's.
  // The search's bulk selection is left alone: another window's work on the
  // search may hold it (the send puts its hits there itself).
  void Prepare();
  // After the dialog's OK: puts the hits on the search's bulk selection and
  // sends them to what the record names, then clears it.
  // In the inbox with delete-on-send, hits that reached someone are then
  // deleted there; a failed send throws before that. A failure the
  // middleware gave no words for (a connection that broke mid-send) throws
  // with the program's own text naming the send, string kStringSendFailed.
  SendFlowResult Send();
  static constexpr UINT kStringSendFailed = 52904;

 private:
  static bool IsTask(IZavTreffer* hit);
  static LONG IndexOf(IZavTreffer* hit);
  // Adds the hit to the bulk selection and its monitoring note to the record's.
  void SelectWithNote(IZavTreffer* hit);
  void AddNote(IZavTreffer* hit);
  void SelectHits();
  SendFlowResult SendSteps();
  void SelectKept(const std::vector<IZavTreffer*>& kept);
  void SetRecipients(const QStringList& recipients);
  QStringList ZorbRecipients() const;

  CComPtr<IZavSuche> m_search;
  std::vector<CComPtr<IZavTreffer>> m_hits;
  CSendData& m_record;
  SendFlowOptions m_options;
};
