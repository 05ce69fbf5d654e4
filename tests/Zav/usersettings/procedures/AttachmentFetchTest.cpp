// The attachment pane's fetch loop on the attachment thread table against a
// zavserver of the test: external attachments and picture chains signal done
// after their pass (also when the request failed), the chain is kept only
// when it holds a picture, a hit asked for again gives no second pass, a hit
// replaced while its chain runs gets no done signal, the option turns the
// chain off, a failing hit leaves the loop alive and its lock free, and
// closing ends the loop at once.
#include "../FakeSucheBase.h"
#include "../../../server/PictureStories.h"
#include "../ServerSession.h"
#include "app/procedures/AttachmentFetch.h"
#include "support/TrefferStub.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

namespace {

using Stories = zavtest::PictureStories;

// A hit whose attachment calls throw, as a failing middleware object may.
class CThrowingTreffer : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_ExtAttachments(LONG* ext) override {
    *ext = TRUE;
    return S_OK;
  }
  HRESULT get_m_NrOfAttachments(LONG*) override { throw std::runtime_error("attachment information lost"); }
  HRESULT get_m_MeldungsKey(BSTR* key) override {
    *key = zav::com::AllocBstr(u"0");
    return S_OK;
  }
};

// A hit of a picture-chain source whose chain search fails.
class CFailingChainTreffer : public CThrowingTreffer {
 public:
  HRESULT get_m_ExtAttachments(LONG* ext) override {
    *ext = FALSE;
    return S_OK;
  }
  HRESULT IsImageChainPossible(LONG* possible) override {
    *possible = TRUE;
    return S_OK;
  }
  HRESULT DoSucheBilderKette(LONG, IZavSuche**) override {
    m_Called.SetEvent();
    return E_FAIL;
  }
  CEvent m_Called{true, false};
};

// A list that tells when the loop lets go of it: the loop drops the request's
// list as the last step of a pass, after deciding on the done signal.
class CReleaseWatchSuche : public CComObjectRootEx<CComMultiThreadModel>, public CFakeSucheBase {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuche>>;
  LONG InternalRelease() {
    const LONG count = CComObjectRootEx<CComMultiThreadModel>::InternalRelease();
    if (count == 1) m_Dropped.SetEvent(); // only the test holds it again
    return count;
  }
  HRESULT get_m_NrOfTreffer(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Treffer(LONG, LONG, IZavTreffer**) override { return E_NOTIMPL; }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfClusters(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_ClusterState(ClusterStateType*) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }
  CEvent m_Dropped{true, false};
};

struct AttachmentFetchTest : ::testing::Test {
  AttachmentFetchTest() {
    server->AddPictureStories();
    EXPECT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Gletscherbahn"), TitleOnly, Time, RTNormal, 0,
                               &errorPos, &suche),
              S_OK);
    LONG count = 0;
    if (suche) suche->get_m_NrOfTreffer(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavTreffer> hit;
      CComBSTR key;
      if (SUCCEEDED(suche->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_MeldungsKey(&key)))
        hits[std::stoll(CString(std::u16string(zav::com::BstrView(key))).ToUtf8())] = hit;
    }
  }

  // Asks for the hit and waits for its done signal (at most 10 s).
  bool Fetched(std::int64_t number) {
    return fetch.SetTrefferAsync(hits[number], suche) && fetch.WaitDone(10000);
  }
  static LONG Hits(IZavSuche* list) {
    LONG n = -1;
    EXPECT_EQ(list->get_m_NrOfTreffer(&n), S_OK);
    return n;
  }

  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  std::map<std::int64_t, CComPtr<IZavTreffer>> hits;
  CSemaphore start{1, 1};
  CAppThreadHandler threads{&start, nullptr};
  CMutex sync;
  bool autoImageChain = true; // option Prefs\AutoImageChain
  CAttachmentFetch fetch{threads, &sync, [this] { return autoImageChain; }, true};
};

TEST_F(AttachmentFetchTest, EachPassSignalsDoneAndKeepsOnlyAChainWithAPicture) {
  ASSERT_TRUE(server->SignedIn());
  ASSERT_EQ(hits.size(), 6u);
  const std::int64_t requests = server->ServerCalls("r_GetExtAttachmentInfo");
  ASSERT_TRUE(Fetched(Stories::kOpenedPhoto)) << "external attachments";
  EXPECT_EQ(server->ServerCalls("r_GetExtAttachmentInfo"), requests + 1);
  EXPECT_FALSE(fetch.BilderKette());
  EXPECT_NE(fetch.ThreadId(), 0u);

  ASSERT_TRUE(Fetched(Stories::kOpened)) << "a chain with a photo";
  CComPtr<IZavSuche> chain = fetch.BilderKette();
  ASSERT_TRUE(chain);
  EXPECT_EQ(Hits(chain), 3);
  LONG mode = -1;
  EXPECT_EQ(chain->get_m_ParallelMode(&mode), S_OK);
  EXPECT_EQ(mode, 0) << "put back after the walk";

  // The same hit again: no second pass (the next request's pass is the only one).
  const std::int64_t chains = server->ServerCalls("r_DoRechercheBilderKette");
  ASSERT_TRUE(fetch.SetTrefferAsync(hits[Stories::kOpened], suche));
  ASSERT_TRUE(Fetched(Stories::kTimetable)) << "a chain without pictures still signals done";
  EXPECT_FALSE(fetch.BilderKette());
  EXPECT_EQ(server->ServerCalls("r_DoRechercheBilderKette"), chains + 1);

  EXPECT_TRUE(fetch.CloseAnimationThread()) << "the wake event ends the loop at once";
  EXPECT_FALSE(fetch.SetTrefferAsync(hits[Stories::kOpened], suche)) << "a closed pane starts no loop again";
}

TEST_F(AttachmentFetchTest, WithTheOptionOffNoPictureChainIsSearched) {
  ASSERT_TRUE(server->SignedIn());
  autoImageChain = false;
  ASSERT_TRUE(fetch.SetTrefferAsync(hits[Stories::kOpened], suche));
  ASSERT_TRUE(Fetched(Stories::kOpenedPhoto));
  EXPECT_EQ(server->ServerCalls("r_DoRechercheBilderKette"), 0);
  EXPECT_FALSE(fetch.BilderKette());
}

TEST_F(AttachmentFetchTest, AFailedAttachmentRequestStillSignalsDone) {
  ASSERT_TRUE(server->SignedIn());
  server->SetFault("status:r_GetExtAttachmentInfo:1:kaputt");
  ASSERT_TRUE(Fetched(Stories::kOpenedPhoto));
  server->ClearFaults();
  LONG count = -1;
  EXPECT_EQ(hits[Stories::kOpenedPhoto]->get_m_NrOfAttachments(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST_F(AttachmentFetchTest, AHitReplacedWhileItsChainRunsGivesNoDoneForIt) {
  ASSERT_TRUE(server->SignedIn());
  server->SetFault("slow:300:r_DoRechercheBilderKette");
  ASSERT_TRUE(fetch.SetTrefferAsync(hits[Stories::kOpened], suche));
  // The first chain is on the server (its answer held back) when the pane switches.
  while (server->ServerCalls("r_DoRechercheBilderKette") < 1) std::this_thread::yield();
  ASSERT_TRUE(Fetched(Stories::kTimetable));
  server->ClearFaults();
  EXPECT_EQ(server->ServerCalls("r_DoRechercheBilderKette"), 2) << "done came from the second hit's pass";
  EXPECT_FALSE(fetch.BilderKette()) << "the first hit's chain with its photo was dropped";
}

TEST_F(AttachmentFetchTest, AFailingHitLeavesTheLoopRunningAndItsLockFree) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<CComObject<CThrowingTreffer>> failing;
  ASSERT_EQ(zav::com::MakeObject<CThrowingTreffer>(failing), S_OK);
  ASSERT_TRUE(fetch.SetTrefferAsync(failing.get(), suche));
  ASSERT_TRUE(Fetched(Stories::kGraphic)) << "the next request is served";
  EXPECT_TRUE(fetch.CloseAnimationThread());
}

TEST_F(AttachmentFetchTest, AFailedChainSearchGivesNoDoneSignal) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<CComObject<CFailingChainTreffer>> failing;
  ASSERT_EQ(zav::com::MakeObject<CFailingChainTreffer>(failing), S_OK);
  CComPtr<CComObject<CReleaseWatchSuche>> watched;
  ASSERT_EQ(zav::com::MakeObject<CReleaseWatchSuche>(watched), S_OK);
  watched->m_Dropped.ResetEvent();
  ASSERT_TRUE(fetch.SetTrefferAsync(failing.get(), watched.get()));
  ASSERT_EQ(failing->m_Called.Wait(10000), WAIT_OBJECT_0);
  ASSERT_EQ(watched->m_Dropped.Wait(10000), WAIT_OBJECT_0) << "the pass has ended";
  EXPECT_FALSE(fetch.WaitDone(0)) << "only a chain search that came back marks a result";
  EXPECT_FALSE(fetch.BilderKette());
  ASSERT_TRUE(Fetched(Stories::kTimetable)) << "the next request is served";
}

TEST_F(AttachmentFetchTest, WithTheSettingOffNoLoopStarts) {
  CAttachmentFetch off{threads, &sync, [] { return true; }, false};
  EXPECT_FALSE(off.SetTrefferAsync(hits[Stories::kOpened], suche));
  EXPECT_EQ(threads.GetCount(), 0u);
}

} // namespace
