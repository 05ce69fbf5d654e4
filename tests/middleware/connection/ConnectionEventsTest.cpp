/*
 * Checks how events reach sinks advised on two connection points, one for the dual interface and
 * one for the dispinterface. The fixture advises one CEventSink on both, the tests raise events on
 * the root, and the sink's two lists show what arrived, in which order and with which arguments.
 * The cases also cover a sink that leaves during an event, one that comes late, and points with no
 * sink.
 */
#include "ConnectionEventSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace conntest;

// A connection object reduced to its event points.
class CEventRoot : public CComObjectRootEx<CComMultiThreadModel>,
                   public IConnectionPointContainerImpl<CEventRoot>,
                   public CConnectionEventPoints<CEventRoot> {
 public:
  using ComInterfaces = ComMap<ComEntry<IConnectionPointContainer>>;
};

// One sink sits on both points, so a raised event should leave one entry in sink->dual and one in
// sink->disp. The cookies are kept because Unadvise needs them. A failed ASSERT in SetUp keeps the
// test body from running on null pointers.
class ConnectionEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(zav::com::MakeObject<CEventRoot>(root), S_OK);
    ASSERT_EQ(zav::com::MakeObject<CEventSink>(sink), S_OK);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(root->QueryInterface(&container), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(iid_of<IZavConnectionEvents>(), &dualPoint), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(iid_of<DIZavConnectionEvents>(), &dispPoint), S_OK);
    ASSERT_EQ(dualPoint->Advise(static_cast<IZavConnectionEvents*>(sink.get()), &dualCookie), S_OK);
    ASSERT_EQ(dispPoint->Advise(static_cast<IZavConnectionEvents*>(sink.get()), &dispCookie), S_OK);
  }

  CComPtr<CComObject<CEventRoot>> root;
  CComPtr<CComObject<CEventSink>> sink;
  CComPtr<IConnectionPoint> dualPoint, dispPoint;
  DWORD dualCookie = 0, dispCookie = 0;
};

// A wrong variant type fails the test but does not stop it; lVal is returned all the same.
LONG Long(const CComVariant& v) {
  EXPECT_EQ(v.vt, VT_I4);
  return v.lVal;
}
std::u16string Text(const CComVariant& v) {
  EXPECT_EQ(v.vt, VT_BSTR);
  return std::u16string(zav::com::BstrView(v.bstrVal));
}

} // namespace

TEST_F(ConnectionEventsTest, EveryRaisedEventReachesBothInterfacesWithItsArguments) {
  IConnectionEventRaiser& events = *root;
  events.RaiseStateChanged(Working);
  events.RaiseErrorCallback(u"Fehler", Fatal, 1, 1);
  events.RaiseYielding(1);
  events.RaiseComplete(StopOp);
  events.RaiseInformation(42, u"Info");
  events.RaiseRepair(CTNevo);
  events.RaiseLogout();
  events.RaisePopupText(u"Hallo");
  events.RaiseAblageReceived(u"Ablage 7");

  // The enum arguments show as numbers: Working is 2, Fatal 7, StopOp 3 and CTNevo 1.
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"StateChanged 2", u"ErrorCallback Fehler 7 1 1", u"Yielding 1",
                                                      u"Complete 3", u"Information 42 Info", u"Repair 1", u"Logout",
                                                      u"PopupText Hallo", u"AblageReceived Ablage 7"}));

  const std::vector<DispCall>& d = sink->disp;
  // An ASSERT, because the loop and the fixed indexes below would run past the end of a shorter
  // list.
  ASSERT_EQ(d.size(), 9u);
  // The ids in the order of raising; they jump from 9 for PopupText to 12 for AblageReceived.
  const std::vector<DISPID> dispids = {2, 3, 4, 5, 6, 7, 8, 9, 12};
  for (std::size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].dispid, dispids[i]) << i;
  // at() throws on an empty argument list, so a missing argument fails the test instead of reading
  // outside the vector.
  EXPECT_EQ(Long(d[0].args.at(0)), Working);
  // ErrorCallback: three arguments, last first; mainThread is always 0.
  ASSERT_EQ(d[1].args.size(), 3u);
  // The event was raised with 1 and 1 and the dual sink noted both; here the first of them arrives
  // as 0 and the second has no argument at all.
  EXPECT_EQ(Long(d[1].args[0]), 0);
  EXPECT_EQ(Long(d[1].args[1]), Fatal);
  EXPECT_EQ(Text(d[1].args[2]), u"Fehler");
  EXPECT_EQ(Long(d[2].args.at(0)), 1);
  EXPECT_EQ(Long(d[3].args.at(0)), StopOp);
  ASSERT_EQ(d[4].args.size(), 2u);
  // Raised as (42, "Info"), so in reversed order the text is element 0 and the number element 1.
  EXPECT_EQ(Text(d[4].args[0]), u"Info");
  EXPECT_EQ(Long(d[4].args[1]), 42);
  ASSERT_EQ(d[5].args.size(), 1u); // Repair carries the connection type
  EXPECT_EQ(Long(d[5].args[0]), CTNevo);
  EXPECT_TRUE(d[6].args.empty());
  EXPECT_EQ(Text(d[7].args.at(0)), u"Hallo");
  EXPECT_EQ(Text(d[8].args.at(0)), u"Ablage 7");
}

TEST_F(ConnectionEventsTest, TheDualSinkRunsFirstAndMayUnadviseItselfInsideTheEvent) {
  std::vector<char> order;
  // The hook refers to the local `order`, so no event may fire on this sink once the test body has
  // ended.
  sink->onEvent = [&] {
    order.push_back('d');
    EXPECT_EQ(sink->disp.size(), 0u); // the dispinterface is called after the dual one
    EXPECT_EQ(dualPoint->Unadvise(dualCookie), S_OK); // the object's lock is free here
  };
  root->RaiseLogout();
  EXPECT_EQ(order, std::vector<char>{'d'});
  // Leaving the dual point in the middle of an event must not cost the dispinterface its call for
  // that same event. The second Logout then raises only this count, from 1 to 2.
  EXPECT_EQ(sink->disp.size(), 1u);
  root->RaiseLogout();
  EXPECT_EQ(sink->dual.size(), 1u); // unadvised
  EXPECT_EQ(sink->disp.size(), 2u);
}

// Each point is passed over only while it never had a sink: a sink advised on
// one point alone, or advised late, still gets every event.
TEST_F(ConnectionEventsTest, APointAdvisedAloneOrLaterGetsItsEvents) {
  // Needs a root of its own, since the fixture's points have had sinks since SetUp and can't show
  // the state before the first Advise.
  CComPtr<CComObject<CEventRoot>> fresh;
  ASSERT_EQ(zav::com::MakeObject<CEventRoot>(fresh), S_OK);
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(fresh->QueryInterface(&container), S_OK);
  CComPtr<IConnectionPoint> dual, disp;
  ASSERT_EQ(container->FindConnectionPoint(iid_of<IZavConnectionEvents>(), &dual), S_OK);
  ASSERT_EQ(container->FindConnectionPoint(iid_of<DIZavConnectionEvents>(), &disp), S_OK);
  CComPtr<CComObject<CEventSink>> late;
  ASSERT_EQ(zav::com::MakeObject<CEventSink>(late), S_OK);
  IConnectionEventRaiser& events = *fresh;
  events.RaiseInformation(1, u"niemand"); // no sink yet: nothing to call

  DWORD dispOnly = 0, dualLater = 0;
  ASSERT_EQ(disp->Advise(static_cast<IZavConnectionEvents*>(late.get()), &dispOnly), S_OK);
  events.RaiseInformation(2, u"nur Dispatch");
  events.RaiseErrorCallback(u"Fehler", Fatal, 0, 0);
  EXPECT_TRUE(late->dual.empty());
  // The event raised before the Advise is not delivered afterwards: of three events so far, only
  // the second and third are here.
  ASSERT_EQ(late->disp.size(), 2u);
  EXPECT_EQ(Text(late->disp[0].args.at(0)), u"nur Dispatch");
  // The text is the first of three parameters and so the last element.
  EXPECT_EQ(Text(late->disp[1].args.at(2)), u"Fehler");

  ASSERT_EQ(dual->Advise(static_cast<IZavConnectionEvents*>(late.get()), &dualLater), S_OK);
  events.RaisePopupText(u"beide");
  // The dual list starts with the first event after its own Advise, while the dispinterface list
  // goes on from 2 to 3.
  EXPECT_EQ(late->dual, std::vector<std::u16string>{u"PopupText beide"});
  EXPECT_EQ(late->disp.size(), 3u);
  EXPECT_EQ(dual->Unadvise(dualLater), S_OK);
  EXPECT_EQ(disp->Unadvise(dispOnly), S_OK);
}

// Both points have had a sink and lost it, so this covers a sink list that has become empty, not
// one that was never used. Firing must still return S_OK.
TEST_F(ConnectionEventsTest, WithoutSinksFiringSucceedsAndCallsNothing) {
  ASSERT_EQ(dualPoint->Unadvise(dualCookie), S_OK);
  ASSERT_EQ(dispPoint->Unadvise(dispCookie), S_OK);
  CComBSTR text(u"x");
  EXPECT_EQ(root->Fire_PopupText(text), S_OK);
  EXPECT_EQ(root->Fire_Event_PopupText(text), S_OK);
  EXPECT_EQ(root->Fire_Event_Logout(), S_OK);
  EXPECT_TRUE(sink->dual.empty());
  EXPECT_TRUE(sink->disp.empty());
}
