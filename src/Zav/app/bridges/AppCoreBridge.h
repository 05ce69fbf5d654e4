/*
 * Enters itself in the three global slots behind AppCore(), AppWorkers() and AlarmEvents() when
 * constructed, and from then on passes interface calls to the application's member of the same
 * name. It holds the application by reference only, so the application must outlive it. A member
 * that the application's class lacks shows up as a compile error once the template is
 * instantiated.
 */
#pragma once
// The application object behind the feature panes' interfaces of its core,
// its workers and its alarm events, installed while the bridge lives. A
// template over the application's class, so that this folder stays below
// the start-up that defines it: the start-up makes one for itself.
#include "app/bridges/AlarmEvents.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"

#include <utility>

template <class App>
class CAppCoreBridge final : public IAppCore, public IAppWorkers, public IAlarmEvents {
 public:
  // The slots are read on workers too, so a call can arrive as soon as a slot is set: what the
  // application answers with must be ready before its bridge is made.
  explicit CAppCoreBridge(App& app) : m_app(app) {
    SetAppCore(this);
    SetAppWorkers(this);
    SetAlarmEvents(this);
  }
  ~CAppCoreBridge() override {
    // Another application's bridge may have been installed since (tests make several).
    if (AppCore() == this) SetAppCore(nullptr);
    // Each slot is compared by itself. With bridge A made and then B, the end of A leaves B
    // installed; if B goes first, the slots become null and A is not put back, though it still
    // lives. Clearing a slot only stops new lookups: a caller that fetched the pointer earlier
    // still holds it.
    if (AppWorkers() == this) SetAppWorkers(nullptr);
    if (AlarmEvents() == this) SetAlarmEvents(nullptr);
  }
  // The slots hold the address of this one object, and a copy would not be entered in them.
  // Deleting the copy operations rules out moving as well.
  CAppCoreBridge(const CAppCoreBridge&) = delete;
  CAppCoreBridge& operator=(const CAppCoreBridge&) = delete;

  CParameterStore& Parameters() override { return m_app.Parameters(); }
  // Constness ends at the reference: m_app is an App&, so the const methods here may call members
  // of the application that are not const.
  const EditionSettings& Edition() const override { return m_app.Edition(); }
  CUserSettingsStore& UserSettings(int choice) override { return m_app.UserSettings(choice); }
  IZavConnection* Connection() const override { return m_app.Connection(); }
  IZavUser* User() const override { return m_app.User(); }
  BOOL IsLoggedIn() const override { return m_app.IsLoggedIn(); }
  // The application's own method must return a reference too: a CString returned by value would
  // leave this result bound to a temporary that is already gone.
  const CString& LoggedInUserName() const override { return m_app.LoggedInUserName(); }
  CString GetKostenstelle() const override { return m_app.GetKostenstelle(); }
  WPARAM SessionGeneration() const override { return m_app.SessionGeneration(); }
  BOOL IsRechercheTypeHidden(int type) const override { return m_app.IsRechercheTypeHidden(type); }
  CDisplaySearchRequest* PendingDisplayRequest() override { return m_app.PendingDisplayRequest(); }
  void FreeDisplaySearchRequest() override { m_app.FreeDisplaySearchRequest(); }
  IZavNevoConnection* NevoConnection() const override { return m_app.NevoConnection(); }
  CNevoColorStore& NevoColors() override { return m_app.NevoColors(); }
  CResourceCache& NevoResourceCache() override { return m_app.NevoResourceCache(); }
  BOOL IsNevoActive() override { return m_app.IsNevoActive(); }
  CZavTaskbarOverlay& TaskbarOverlay() override { return m_app.TaskbarOverlay(); }
  CString GetPrinterName() const override { return m_app.GetPrinterName(); }
  int MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) override {
    return m_app.MessageBoxCheck(text, checked, type, parent);
  }
  void OpenKnownAblageTab(const CString& name) override { m_app.OpenKnownAblageTab(name); }
  void CancelOperation() override { m_app.CancelOperation(); }
  void SetAblageManagerBusy(bool busy) override { m_app.SetAblageManagerBusy(busy); }

  CAppThreadHandler& SearchThreads() override { return m_app.SearchThreads(); }
  CAppThreadHandler& AttachmentThreads() override { return m_app.AttachmentThreads(); }
  CSemaphore& YieldMutex() override { return m_app.YieldMutex(); }
  CMutex& SyncMutex() override { return m_app.SyncMutex(); }
  void SetWorkerPhaseHook(std::function<void(WorkerPhase)> hook) override { m_app.SetWorkerPhaseHook(std::move(hook)); }
  void CancelViewOperation() override { m_app.CancelViewOperation(); }

  void OnNewAlarmTreffer(LONG rechercheId, LONG count, const CString& filterName) override {
    m_app.OnNewAlarmTreffer(rechercheId, count, filterName);
  }
  void PostNewInboxTreffer(LONG rechercheId, LONG count, LONG eventId) override {
    m_app.PostNewInboxTreffer(rechercheId, count, eventId);
  }
  void SetAlarmRechercheId(LONG id) override { m_app.SetAlarmRechercheId(id); }

 private:
  App& m_app;
};
