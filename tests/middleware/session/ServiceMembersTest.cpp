// The members of IZavConnection for repair, update, password, alarms, the
// session services, top terms, providers and query expansion all answer for
// real: called through the interface on a connection nobody signed in to,
// none says "not implemented".
#include "SessionTestSupport.h"

#include "middleware/interfaces/IZavQueryExpanded.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavResources.h"

#include <functional>

namespace {

using namespace sessiontest;

class ServiceMembersTest : public SessionTest {};

TEST_F(ServiceMembersTest, NoneAnswersNotImplemented) {
  IZavConnection& c = *connection;
  LONG n = 0;
  ErrorLevel level = None;
  CComBSTR text;
  const std::pair<const char*, std::function<HRESULT()>> members[] = {
      {"Repair", [&] { return c.Repair(CComBSTR(u"6.8.2.0"), &n); }},
      {"TriggerRepair", [&] { return c.TriggerRepair(); }},
      {"MakeUpdate", [&] { return c.MakeUpdate(CComBSTR(u""), &level); }},
      {"ChangePassword", [&] { return c.ChangePassword(CComBSTR(u"neu"), &level); }},
      {"m_SucheAlarm", [&] {
         CComPtr<IZavSuche> suche;
         return c.get_m_SucheAlarm(&suche);
       }},
      {"CreateDefinitionAlarm", [&] {
         IZavDefinitionAlarm* definition = nullptr;
         return c.CreateDefinitionAlarm(&definition);
       }},
      {"EmptyCache", [&] { return c.EmptyCache(&n); }},
      {"DumpMemoryLogFile", [&] { return c.DumpMemoryLogFile(CComBSTR(CString::FromUtf8(sandbox / "dump.txt").c_str()), &n); }},
      {"GetResources", [&] {
         CComPtr<IZavResources> resources;
         return c.GetResources(&resources);
       }},
      {"m_IDLVersion", [&] { return c.get_m_IDLVersion(&text); }},
      {"PollerMessagesUnLock", [&] { return c.PollerMessagesUnLock(0); }},
      {"PollerUnLock", [&] { return c.PollerUnLock(0); }},
      {"PollerUnLockGUI", [&] { return c.PollerUnLockGUI(0); }},
      {"CancelRecherche", [&] { return c.CancelRecherche(nullptr); }},
      {"SameIpLastLogin", [&] { return c.SameIpLastLogin(&n); }},
      {"GetPollerTimeIntervall", [&] { return c.GetPollerTimeIntervall(PollingEventCheck, &n); }},
      {"GetKundenNummer", [&] { return c.GetKundenNummer(&n); }},
      {"m_GeoCodingActive", [&] { return c.get_m_GeoCodingActive(&n); }},
      {"Cleanup", [&] { return c.Cleanup(3); }},
      {"PrepareTopBegriffe", [&] { return c.PrepareTopBegriffe(CComBSTR(u"demo"), &n); }},
      {"m_NrOfTopBegriffe", [&] { return c.get_m_NrOfTopBegriffe(TBPerson, &n); }},
      {"m_TopBegriffe", [&] {
         CComPtr<IZavTopBegriff> term;
         return c.get_m_TopBegriffe(TBPerson, 0, &term);
       }},
      {"m_NrOfExternProviders", [&] { return c.get_m_NrOfExternProviders(&n); }},
      {"m_ExternProvider", [&] {
         CComPtr<IZavQuelle> provider;
         return c.get_m_ExternProvider(0, &provider);
       }},
      {"m_QueryExpand", [&] {
         CComPtr<IZavQueryExpanded> expanded;
         return c.get_m_QueryExpand(CComBSTR(u"Bahn"), &expanded);
       }},
  };
  for (const auto& [name, call] : members) EXPECT_NE(call(), E_NOTIMPL) << name;
}

} // namespace
