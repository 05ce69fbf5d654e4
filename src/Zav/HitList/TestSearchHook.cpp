/*
 * Starts one search at most per process for the term in ZAV_TEST_SEARCH, once a pane without a
 * search is logged in and connected. The work runs on a worker thread, and the found search goes
 * back to the pane's window as a posted message.
 */
#include "HitList/TestSearchHook.h"

#include "FrameManager/AppServices.h"
#include "app/startup/ZavApp.h"
#include "middleware/interfaces/IZavConnection.h"
#include "HitList/DlgList.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/ZavnetClasses.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstdlib>

namespace {

// Null when the time object cannot be created.
CComPtr<IZavSuchzeit> Relative(const char16_t* keyword) {
  CComPtr<IZavSuchzeit> time;
  if (FAILED(time.CoCreateInstance(CLSID_ZavSuchzeit)) || !time) return nullptr;
  time->InitRelativ(CComBSTR(keyword));
  return time;
}

} // namespace

void RunTestSearchIfAsked(CDlgList& pane) {
  static std::atomic<bool> started{false};
  const char* term = std::getenv("ZAV_TEST_SEARCH");
  if (!term || !*term || pane.RechercheTyp() != 0 || pane.GetSuche() || !AppServices().IsLoggedIn()) return;
  CZavApp* app = theAppPtr();
  // The exchange stands last, so a call turned away by an earlier condition does not use up the
  // one start.
  if (!app || !app->Connection() || started.exchange(true)) return;
  CComPtr<IZavConnection> connection(app->Connection());
  const CString costCentre(AppServices().GetKostenstelle().toStdU16String());
  const CString text = CString::FromUtf8(term);
  // The worker gets the window's handle and copies of the strings, not the pane, which may be gone
  // before the search ends.
  const HWND window = zui::windowId(&pane);
  // The session, the template and the search are the server's work: on the worker.
  zav::WorkerThread::Start([connection, costCentre, text, window] {
    CComPtr<IZavRechercheAgentur> session;
    CComPtr<IZavSuchvorlageAgentur> vorlage;
    if (FAILED(connection->CreateRechercheAgentur(CComBSTR(costCentre), &session)) || !session ||
        FAILED(session->MakeSuchvorlage(&vorlage)) || !vorlage)
      return;
    vorlage->put_m_Suchbegriff(CComBSTR(text));
    vorlage->putref_m_SuchzeitVon(Relative(u"BEGIN"));
    vorlage->putref_m_SuchzeitBis(Relative(u"JETZT"));
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    // A failure ends the worker without a message, and since the flag stays set no later call
    // tries again.
    if (FAILED(session->DoSuche(vorlage, TrefferUmgebung, Time, RTNormal, 0, &errorPos, &found)) || !found) return;
    zui::postAppMessage(window, WM_TL_TESTSEARCH, 0, 0,
                        std::make_unique<zui::PayloadOf<TLFoundSearch>>(TLFoundSearch{CComPtr<IUnknown>(found.get())}));
  });
}
