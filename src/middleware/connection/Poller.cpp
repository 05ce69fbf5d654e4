/*
 * Turns one due poll event at a time into a server call and passes the answer on to the connection
 * and the root's event raiser. Control runs from PollerHostLoop or PollerLoop through RunOnce and
 * RunLoop to HandleEvent, which picks a handler. The handlers make their calls through RunPoll,
 * giving it one lambda for the call and one for using the answer. The context carries two flags
 * between loop and handlers: report goes down, handshake comes back. A handler's return value
 * decides whether the time of the last success moves on. The event list stays locked while a
 * handler runs and is free again before the handshake.
 */
#include "middleware/connection/Poller.h"

#include "middleware/resources/StringTable.h"
#include "platform/WinError.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace {

// Limit in characters for the loaded text in ReportPollerError; the error detail is not cut.
constexpr std::size_t kMaxReportText = 1023;

// The call pattern of a poll without the operation bracket: start and stop
// lines, the trace, and the error check; failures stay silent until the last
// success is too old. Exceptions end the poll, never the thread.
template <class Call, class Use>
bool RunPoll(PollContext& context, const char16_t* procedure, const char16_t* lineName, UINT stringId,
             bool useMainClient, bool codeOneSucceeds, const char16_t* okLine, Call&& call, Use&& use) {
  // Nothing to ask counts as handled, so it does not add to the age of the last success.
  if (!context.connection || !context.client) return true;
  CConnection& connection = *context.connection;
  CFuncPtr& log = connection.m_Log;
  // A stopped run asks nothing more, and an answer that comes after the stop
  // (a sign-out cancels the call in flight) is dropped unread: the searches
  // it speaks of may be released by now.
  auto stopped = [&] { return context.run && context.run->StopRequested(); };
  if (stopped()) return true;
  try {
    RpcErrorStatus status;
    int rc = 0;
    {
      // The client is held for the call and its trace only. The block ends before the status is
      // checked and the answer used, so that work does not keep the client from others.
      const std::unique_lock hold = connection.HoldClient(&context.client->Client());
      log.TimestampLog(u"start %s\n", procedure);
      rc = call(status);
      connection.TraceRpcCall(RpcClientPoller, procedure, rc);
      log.TimestampLog(u"stop %s", procedure);
    }
    if (stopped()) {
      log.PollerLog(u"[poller] %s dropped: the poller stops\n", lineName);
      return true;
    }
    // A nonzero rc means the call itself failed, and status is not looked at to decide that. While
    // report is off, the false returned here leaves RunLoop's last success where it was, so its
    // age keeps growing until a later failure is reported. After a report the result is true, and
    // the silent period starts anew.
    if (rc != 0) {
      if (!context.report) return false;
      connection.CheckError(rc, &status, stringId, true, Fatal);
      return true;
    }
    // Some calls answer with code 1 as a success; for these the low 16 bits decide and CheckError
    // is skipped. For example 0x00030001 & 0xFFFF is 1 and passes, while 0x00010002 gives 2 and
    // goes to CheckError.
    if ((codeOneSucceeds && (status.code & 0xFFFF) == 1) ||
        connection.CheckError(0, &status, stringId, useMainClient, None)) {
      log.PollerLog(okLine);
      // Still inside the try: an exception thrown while the answer is used ends this poll in the
      // same way as one from the call.
      use();
    }
  } catch (const stop_exception&) {
    log.PollerLog(u"[poller] %s stop exception\n", lineName);
  } catch (const conn_exception&) {
    log.PollerLog(u"[poller] %s conn exception\n", lineName);
  } catch (const rpc_exception&) {
    log.PollerLog(u"[poller] %s rpc exception\n", lineName);
  } catch (...) {
    log.PollerLog(u"[poller] %s unkown exception\n", lineName);
  }
  // Success, a status refused by CheckError and a caught exception all end here as handled. The
  // one false result is the unreported call failure above.
  return true;
}

// First value of a key, if the key is there.
const CString* FirstValue(const PollingEventPairs& pairs, std::u16string_view key) {
  // A repeated key yields its earliest entry. The pointer leads into pairs, so it must not be used
  // after entries have been erased.
  auto found = std::ranges::find_if(pairs, [&](const auto& pair) { return pair.first == key; });
  return found == pairs.end() ? nullptr : &found->second;
}

// Lets the user interface catch up after a delivery: the poller waits until it can get the
// semaphore, for at most kGuiHandshakeRounds rounds of one lock time-out each. When the rounds run
// out it simply goes on polling.
void GuiHandshake(CConnection& connection, const CPollerRun& run) {
  CFuncPtr& log = connection.m_Log;
  const std::u16string& name = connection.m_PollerName.str();
  log.LockLog(u"RACE_DEBUG: Poller %s waiting...", name);
  for (int round = 0; round < CConnection::kGuiHandshakeRounds; ++round) {
    log.LockLog(u"RACE_DEBUG: Poller %s loop index %d", name, round);
    log.LockLog(u"RACE_DEBUG: Poller: waiting for m_semPollerGUI signal");
    // The semaphore is given back at once, because getting it is the whole signal and nothing is
    // done under it. Passing the run lets a stop break off the wait.
    if (connection.PollerUnLockGUI_Internal(1, &run)) {
      connection.PollerUnLockGUI_Internal(0);
      break;
    }
    // A refused lock may be a time-out or a stop. Only the time-out is worth another round.
    if (run.StopRequested() || connection.m_State == NotConnected) break;
  }
  log.LockLog(u"RACE_DEBUG: Poller %s Released...", name);
}

// Returns what the handler returns: true renews the time of the last success. PollCluster alone
// gets the event too, because it needs the search id stored there.
bool HandleEvent(PollContext& context, const CPollEvent& event) {
  CFuncPtr& log = context.connection->m_Log;
  switch (event.m_Type) {
    case PollingEventCheck:
      log.PollerLog(u"[poller] handling PollingEventCheck\n");
      return PollCheck(context);
    case PollingEventRecherche:
      log.PollerLog(u"[poller] handling PollingEventRecherche\n");
      return PollRecherchen(context);
    case PollingEventAlarm:
      log.PollerLog(u"[poller] handling PollingEventAlarm\n");
      return PollAlarm(context);
    case PollingEventCluster:
      log.PollerLog(u"[poller] handling PollingEventCluster\n");
      return PollCluster(context, event);
    case PollingEventUserWerteListe:
      log.PollerLog(u"[poller] handling PollingEventUserWerteListe\n");
      return PollUserValues(context);
    case PollingEventZorbTasks:
      log.PollerLog(u"[poller] handling PollingEventZorbTasks\n");
      return PollZorbTasks(context);
  }
  // An unknown type counts as not handled, so it does not renew the last success.
  log.PollerLog(u"[poller] Unknown event type encountered\n");
  return false;
}

// Each round arms the timer for the earliest event, sleeps, and handles at most one event. Several
// events due at once are therefore taken in successive rounds, with the stop request looked at
// between them.
void RunLoop(PollContext& context, const zav::EventHandle& wakeEvent, const zav::TimerHandle& timer) {
  CConnection& connection = *context.connection;
  const CPollerRun& run = *context.run;
  CFuncPtr& log = connection.m_Log;
  // Starting from now gives a new run the full silent period before its first failure is reported.
  LONGLONG lastSuccess = PollClockNow();
  do {
    const bool armed = connection.ArmPollerTimer();
    if (!armed) ReportPollerError(&connection, 411);
    // The position in this array decides the branch below: 0 is the wake event, 1 the timer. If
    // arming failed, the span is one long and only a signal can end the sleep.
    zav::WaitableObject* const handles[] = {wakeEvent.get(), timer.get()};
    const DWORD woken = zav::WaitForAnyObject(std::span(handles, armed ? 2 : 1), INFINITE);
    // Measured on waking, before the handler runs, so the duration of the coming call is not part
    // of the age.
    const LONGLONG elapsed = PollClockNow() - lastSuccess;
    if (woken == WAIT_OBJECT_0) {
      // The signal does not say why it came: a changed list and a stop request both use it. The
      // loop condition sorts out the stop, and the next round reads the list again.
      log.PollerLog(u"[poller] Event signaled\n");
      if (armed && !timer->Cancel()) ReportPollerError(&connection, 413);
      // The next round arms the timer for whatever is due first then.
    } else if (woken == WAIT_OBJECT_0 + 1) {
      // In a do-while, continue jumps to the condition at the bottom, so this leaves the loop
      // rather than starting another round.
      if (connection.m_State == NotConnected || run.StopRequested()) continue;
      log.PollerLog(u"[poller - %s] Timer signaled\n", connection.m_PollerName.str());
      if (connection.m_State == NotConnected) continue;
      // The timer's wait is counted in whole milliseconds, so it may fire a
      // moment before the second it waits for: an event taken then would run
      // at once again when that second begins.
      const std::optional<CPollEvent> event = context.eventList->TakeDueEvent(&log, PollClockNow());
      if (!event) {
        // The list is unlocked after TakeDueEvent on this path too, as it is after a handled
        // event.
        context.eventList->UnlockList(&log);
        continue;
      }
      // Set afresh for each event. With a time-out of 300 and a last success at 1000, a failure at
      // 1300 has an age of 300 and stays silent; at 1301 it is reported.
      context.report = elapsed > connection.m_SelfTerminateTimeout;
      context.handshake = false;
      if (HandleEvent(context, *event)) lastSuccess = PollClockNow();
      context.eventList->UnlockList(&log);
      // Comes after UnlockList because the handshake can last several rounds, and the list should
      // stay open to other threads meanwhile.
      if (context.handshake) GuiHandshake(connection, run);
    } else {
      // Any other wait result ends the run, as the next round would wait on the same handles
      // again.
      log.PollerLog(u"[poller - %s] Event/timer not accessible, thread terminating\n", connection.m_PollerName.str());
      break;
    }
    // Its own stop request ends the run whatever the state: other threads'
    // calls during a sign-out set the state again at any moment.
  } while (connection.m_State != NotConnected && !run.StopRequested());
  // The timer object belongs to the connection and can outlast the run, so it is not left armed.
  timer->Cancel();
}

} // namespace

namespace {

// A run from its first step to its end; the context names all but the report flags.
void RunOnce(PollContext& context) {
  // Set before anything else, so that a handler that stops the poller is recognised by
  // AskOwnRunToStop and does not wait for itself.
  CPollerRun::OfThisThread() = context.run;
  if (!context.connection || !context.root || !context.events || !context.client || !context.eventList ||
      !context.run) {
    // An incomplete context skips the loop but still reaches MarkEnded below; otherwise a stop
    // would wait out its whole limit for this run.
    ReportPollerError(context.connection, 359);
  } else {
    CConnection& connection = *context.connection;
    // StartPoller stores the id only when it creates a thread, and perhaps after the run has
    // begun. Here it is in place before the first handler runs.
    connection.m_PollerThreadId = GetCurrentThreadId();
    connection.m_Log.PollerLog(u"[poller] PollerLoop started\n");
    const zav::EventHandle wakeEvent = connection.m_PollerEventWait;
    const zav::TimerHandle timer = connection.m_PollerTimer;
    // OpenPollerHandles leaves a failed timer unreported, so it is reported here, and the run ends
    // without polling.
    if (!timer) ReportPollerError(&connection, 412);
    else RunLoop(context, wakeEvent, timer);
  }
  if (context.connection) context.connection->m_Log.PollerLog(u"[poller] PollerLoop ended\n");
  // Cleared before the end is announced: from then on the thread is merely parked and must not
  // pass for a running poller.
  CPollerRun::OfThisThread() = nullptr;
  if (context.run) context.run->MarkEnded(); // the last touch of the connection's members
}

} // namespace

DWORD PollerLoop(PollContext context) {
  RunOnce(context);
  return 0;
}

DWORD PollerHostLoop(CConnection* connection, CPollerHost* host) {
  if (!host) {
    ReportPollerError(connection, 359);
    return 0;
  }
  while (std::optional<PollerRunParts> parts = host->Next()) {
    // A new context per run, so neither flag carries over from the run before.
    PollContext context;
    context.connection = connection;
    context.root = parts->root;
    context.events = parts->events;
    context.client = parts->client;
    context.eventList = parts->eventList;
    context.run = parts->run.get(); // held by parts until the run has ended
    RunOnce(context);
  }
  return 0;
}

// Shows a string resource together with the last system error, for example code 5 as "5: " and the
// system's message. A null connection is accepted, which RunOnce needs when that very part is
// missing.
void ReportPollerError(CConnection* connection, UINT stringId) {
  CString text = zavnet::LoadResString(stringId);
  if (text.GetLength() > static_cast<int>(kMaxReportText)) text = text.Left(kMaxReportText);
  const DWORD code = GetLastError();
  const CString detail =
      CString::Formatted(u"%d: %s", code, std::system_category().message(static_cast<int>(code)));
  if (connection) connection->ErrorCallback(text, detail, ShowUser, FALSE, 0, FALSE);
}

bool PollCheck(PollContext& context) {
  PollingEventPairs result;
  CConnection* connection = context.connection;
  return RunPoll(
      context, u"r_PollingEvent", u"r_PollingEvent", 364, true, false, u"[poller] r_PollingEvent ok\n",
      [&](RpcErrorStatus& status) { return context.client->r_PollingEvent(connection->m_SessionId, result, status); },
      [&] {
        IConnectionEventRaiser& events = *context.events;
        if (const CString* text = FirstValue(result, u"TEXT"); text && !text->IsEmpty()) events.RaisePopupText(*text);
        // The key alone triggers the logout; its value is only an optional message, shown first.
        if (const CString* exit = FirstValue(result, u"EXIT")) {
          if (!exit->IsEmpty()) events.RaisePopupText(*exit);
          // If this leads to a stop on the poller thread, the run is only marked and ends once
          // this handler has returned.
          events.RaiseLogout();
        }
        if (FirstValue(result, u"NEVOMODUS")) connection->OnNevoMode();
        // For the keys above the first entry counts, but here every ABLAGE entry is taken: two of
        // them raise two events. erase returns the entry after the removed one, so the iterator is
        // advanced only on the other path.
        for (auto entry = result.begin(); entry != result.end();) {
          if (entry->first != u"ABLAGE") {
            ++entry;
            continue;
          }
          if (!entry->second.IsEmpty()) events.RaiseAblageReceived(entry->second);
          entry = result.erase(entry);
        }
      });
}

bool PollRecherchen(PollContext& context) {
  std::vector<PollingRechercheHit> result;
  CConnection* connection = context.connection;
  return RunPoll(
      context, u"r_PollingRecherchen", u"r_PollingRecherchen", 365, true, true, u"[poller] r_PollingRecherchen ok\n",
      [&](RpcErrorStatus& status) {
        return context.client->r_PollingRecherchen(connection->m_SessionId, result, status);
      },
      [&] {
        for (const PollingRechercheHit& hit : result) connection->OnNewTreffer(hit.rechercheId, hit.first, hit.last);
        // An answer without hits gave the user interface nothing to do, so there is nothing to
        // wait for.
        if (!result.empty()) context.handshake = true;
      });
}

bool PollAlarm(PollContext& context) {
  std::vector<PollingAlarmHit> result;
  CConnection* connection = context.connection;
  return RunPoll(
      context, u"r_PollingAlarm", u"r_PollingAlarm", 420, true, false, u"[poller] r_PollingAlarm ok\n",
      [&](RpcErrorStatus& status) { return context.client->r_PollingAlarm(connection->m_SessionId, result, status); },
      [&] {
        // Holds the poller messages while the hits are delivered. The destructor also releases
        // them when a delivery throws, before RunPoll catches the exception, and only if the lock
        // was granted.
        struct Hold {
          // Must stay declared before held, whose initializer already uses it.
          CConnection* connection;
          bool held = connection->PollerMessagesUnLock(PollerMessagesHold);
          ~Hold() {
            if (held) connection->PollerMessagesUnLock(PollerMessagesRelease);
          }
        } hold{connection};
        for (const PollingAlarmHit& hit : result)
          connection->OnAlarmTreffer(hit.text1, hit.text2, hit.first, hit.last);
        // Only a mark: the handshake itself runs in RunLoop, after this hold and the list lock are
        // gone.
        if (!result.empty()) context.handshake = true;
      });
}

bool PollCluster(PollContext& context, const CPollEvent& event) {
  // Starts at 0, so an answer that leaves it unset counts as not ready.
  BYTE ready = 0;
  CConnection* connection = context.connection;
  const auto search = static_cast<USHORT>(event.m_RechercheId);
  return RunPoll(
      context, u"r_PollingClustering", u"r_PollingCluster", 370, false, false, u"[poller] r_PollingCluster ok\n",
      [&](RpcErrorStatus& status) {
        return context.client->r_PollingClustering(connection->m_SessionId, search, ready, status);
      },
      [&] {
        if (ready) connection->OnClusteringAvailable(search);
        // Not ready yet: ask again in a second (the list lock is held here).
        else context.eventList->AddEvent(CPollEvent(PollingEventCluster, 0, 1, event.m_RechercheId, false), false);
      });
}

// Renews the user values from two sources, with one call per source that has names. An entry with
// both bits set is asked for in both calls. The names are copied out first, so m_UserValues is not
// being walked while SetUserValue writes.
bool PollUserValues(PollContext& context) {
  CConnection* connection = context.connection;
  // Tested here as well as in RunPoll, because the connection is read before the first call.
  if (!connection || !context.client) return true;
  std::vector<CString> valueListNames, zorbNames;
  for (const UserValueEntry& entry : connection->m_UserValues) {
    if (entry.kinds & UserValueEntry::kFromUserValueList) valueListNames.push_back(entry.name);
    if (entry.kinds & UserValueEntry::kFromZorbUsers) zorbNames.push_back(entry.name);
  }
  bool handled = true;
  if (!valueListNames.empty()) {
    std::vector<PolledUserValue> result;
    // &= does not short-circuit: a failure here still lets the second poll run, and one false
    // makes the whole result false.
    handled &= RunPoll(
        context, u"r_GetUserWerteliste", u"r_GetUserWerteliste", 441, true, false, u"[poller] r_GetUserWerteliste ok\n",
        [&](RpcErrorStatus& status) {
          return context.client->r_GetUserWerteliste(connection->m_SessionId, valueListNames, result, status);
        },
        [&] {
          // This source is reduced to 1 or 0, whereas the values of r_ZorbGetUser below are stored
          // as they come.
          for (const PolledUserValue& user : result)
            connection->SetUserValue(user.name, UserValueEntry::kFromUserValueList, user.value == 1 ? 1 : 0);
        });
  }
  if (!zorbNames.empty()) {
    std::vector<PolledUserValue> result;
    handled &= RunPoll(
        context, u"r_ZorbGetUser", u"r_ZorbGetUser", 469, true, true, u"[poller] r_ZorbGetUser ok\n",
        [&](RpcErrorStatus& status) {
          return context.client->r_ZorbGetUser(connection->m_SessionId, zorbNames, result, status);
        },
        [&] {
          for (const PolledUserValue& user : result)
            connection->SetUserValue(user.name, UserValueEntry::kFromZorbUsers, user.value);
        });
  }
  return handled;
}

// Polls the tasks once per editor name, using the first search for filter and markers. Without a
// search there is nowhere to keep a marker, and the poll counts as handled.
bool PollZorbTasks(PollContext& context) {
  CConnection* connection = context.connection;
  if (!connection || !context.client) return true;
  ISearchResult* tasksSearch = connection->GetFirstSearch();
  if (!tasksSearch) return true;
  const CString filter = tasksSearch->FiltersTasksByRealName() && context.root ? context.root->RealUserName() : CString();
  // User a with own editors b and c and further editors c and d gives a, b, c, d: the second c is
  // left out.
  std::vector<CString> names{connection->m_Username};
  names.insert(names.end(), connection->m_OwnEditors.begin(), connection->m_OwnEditors.end());
  for (const CString& further : connection->m_FurtherEditors)
    if (std::ranges::find(connection->m_OwnEditors, further) == connection->m_OwnEditors.end())
      names.push_back(further);

  bool handled = true;
  for (const CString& name : names) {
    // The connection's own user is asked as "no editor".
    const CString editor = name == connection->m_Username ? CString() : name;
    // With neither filter nor editor the request would name nobody. Without a filter the user's
    // own entry is thus skipped and only the editors are asked.
    if (filter.IsEmpty() && editor.IsEmpty()) continue;
    // Declared inside the loop so that one editor's answer cannot be taken for the next one's.
    CString newMarker;
    std::unique_ptr<IZorbTaskList> tasks;
    handled &= RunPoll(
        context, u"r_ZorbGetAufgaben", u"r_ZorbGetAufgaben", 516, true, true, u"[poller] r_ZorbGetAufgaben\n",
        [&](RpcErrorStatus& status) {
          return context.client->r_ZorbGetAufgaben(connection->m_SessionId, filter, editor,
                                                   tasksSearch->TaskMarker(editor), newMarker, tasks, status);
        },
        [&] {
          // Each editor has its own marker, replaced only after a successful answer. A failed call
          // keeps the old one, and the next poll asks from the same point.
          tasksSearch->SetTaskMarker(editor, newMarker);
          if (tasks && tasks->Count() > 0) {
            context.handshake = true;
            connection->HandOutTasks(*tasks);
          }
        });
  }
  return handled;
}
