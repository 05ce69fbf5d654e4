// The events of a search result: the poller's new hits of a session reach the
// sinks of its result object on both interfaces (dual first, the search id
// as VT_UI2 on the dispinterface), clustering on the dual interface only.
#include "../signin/SignInTestSupport.h"
#include "../templates/TemplateTestSupport.h"

#include "middleware/interfaces/IZavSucheEvents.h"
#include "middleware/search/RechercheAgentur.h"

namespace {

using namespace templatetest;
using zav::com::ComEntry;
using zav::com::ComMap;

class CSucheSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheEvents {
 public:
  using ComInterfaces = ComMap<ComEntry<IZavSucheEvents>, ComEntry<IDispatch, IZavSucheEvents>,
                               zav::com::ComEntryAs<DIZavSucheEvents, IDispatch, IZavSucheEvents>>;

  HRESULT NewTreffer(NewTrefferTyp typ, USHORT id, ULONG count, BSTR filter, ULONG eventId) override {
    lines.push_back(CString::Formatted(u"NewTreffer %d %u %u %s %u", typ, id, count,
                                       std::u16string(zav::com::BstrView(filter)).c_str(), eventId));
    return S_OK;
  }
  HRESULT RemoveTreffer(USHORT, IZavSucheSelection*) override { return S_OK; }
  HRESULT ClusteringAvailable(USHORT id) override {
    lines.push_back(CString::Formatted(u"ClusteringAvailable %u", id));
    return S_OK;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    CString line = CString::Formatted(u"Event %d:", id);
    for (UINT i = params->cArgs; i-- > 0;) line += CString::Formatted(u" %d", params->rgvarg[i].vt);
    lines.push_back(line);
    return S_OK;
  }

  std::vector<CString> lines;
};

template <class I>
DWORD Advise(IUnknown* source, IUnknown* sink) {
  CComPtr<IConnectionPointContainer> container;
  EXPECT_EQ(source->QueryInterface(&container), S_OK);
  CComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(iid_of<I>(), &point), S_OK);
  DWORD cookie = 0;
  EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
  return cookie;
}

TEST(SucheEventsTest, NewHitsOfTheSessionReachTheResultsSinksOnBothInterfaces) {
  zavtest::CTestServer server{false};
  signintest::CSignIn signIn{server};
  ASSERT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  CZavConnection& connection = *signIn.connection;
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(connection.CreateRechercheAgentur(CComBSTR(u""), &session), S_OK);
  CComPtr<IZavSuchvorlageAgentur> t;
  ASSERT_EQ(session->MakeSuchvorlage(&t), S_OK);
  dynamic_cast<CSuchvorlageAgentur*>(t.get())->m_Suchbegriff = u"Bahn";
  t->putref_m_SuchzeitVon(Relative(u"BEGIN"));
  t->putref_m_SuchzeitBis(Relative(u"JETZT"));
  CComPtr<IZavSuche> suche;
  USHORT errorPos = 0;
  ASSERT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
  ASSERT_TRUE(suche);
  LONG before = 0;
  suche->get_m_NrOfTreffer(&before);

  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  Advise<IZavSucheEvents>(suche, static_cast<IZavSucheEvents*>(sink.get()));
  Advise<DIZavSucheEvents>(suche, static_cast<IZavSucheEvents*>(sink.get()));
  USHORT id = 0;
  session->get_m_RechercheId(&id);

  connection.OnNewTreffer(id, static_cast<ULONG>(before), static_cast<ULONG>(before) + 2);
  connection.OnNewTreffer(static_cast<USHORT>(id + 1), 0, 5); // another session's hits
  connection.OnClusteringAvailable(id);

  EXPECT_EQ(sink->lines, (std::vector<CString>{CString::Formatted(u"NewTreffer 0 %u 3  1", id),
                                               u"Event 1: 3 18 19 8 19",
                                               CString::Formatted(u"ClusteringAvailable %u", id), u"Event 3: 18"}));
  LONG after = 0;
  suche->get_m_NrOfTreffer(&after);
  EXPECT_EQ(after, before + 3);

  // A released result leaves its session: later notices reach nobody. It gave
  // its server search back and the session a new one, in which the next run goes.
  auto* core = dynamic_cast<CRechercheAgentur*>(session.get());
  sink.Release();
  suche.Release();
  EXPECT_EQ(core->Suche(), nullptr);
  EXPECT_EQ(core->GetTrefferCount(), -1);
  connection.OnNewTreffer(id, 0, 1);
  EXPECT_NE(core->RechercheId(), id);
  ASSERT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
  EXPECT_TRUE(suche);
  EXPECT_EQ(core->Suche(), dynamic_cast<ISessionSuche*>(suche.get()));
  EXPECT_EQ(connection.m_AgenturRecherchen.size(), 1u);
}

} // namespace
