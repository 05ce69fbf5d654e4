// The search template object without a server: its kinds, properties, lazy
// loading, comparison and copies, departments, filters, name record, topics
// and the connection's lists.
#include "TemplateTestSupport.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/sources/Thema.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/TemplateLists.h"
#include "middleware/templates/TemplateWire.h"

namespace {

using namespace templatetest;

template <class Kind>
CComPtr<CComObject<Kind>> Bare() {
  // The object is made without a host, so it behaves as a template that has no connection; Make in
  // the other tests passes one.
  CComPtr<CComObject<Kind>> made;
  EXPECT_EQ(zav::com::MakeObject(made), S_OK);
  return made;
}

LONG Count(IZavSuchvorlage* t, HRESULT (IZavSuchvorlage::*getter)(LONG*)) {
  LONG n = -1;
  EXPECT_EQ((t->*getter)(&n), S_OK);
  return n;
}

// The codes keep their order and repetitions, so a check on them also covers both.
std::vector<std::u16string> Codes(const CSuchvorlageCore::Entries& entries) {
  std::vector<std::u16string> codes;
  for (const auto& entry : entries) codes.push_back(KuerzelOf(entry).str());
  return codes;
}

LONG RefCount(IUnknown* object) {
  // AddRef followed by Release leaves the count as it was, and Release returns it. The tests
  // compare such counts with an earlier one, since other holders have references too.
  object->AddRef();
  return static_cast<LONG>(object->Release());
}

TEST(SuchvorlageTest, KindsAndTheirDefaults) {
  // The start value is a kind that none of the four templates has, so the first getter must really
  // write.
  ProdType typ = Zeitungen;
  // Each pair takes its own reference, which keeps the object alive after the temporary pointer
  // from Bare is gone.
  const std::pair<CComPtr<IZavSuchvorlage>, ProdType> kinds[] = {
      {Bare<CSuchvorlageAblage>().get(), Ablage},
      {Bare<CSuchvorlageAgentur>().get(), Agenturen},
      {Bare<CSuchvorlageCross>().get(), CrossRe},
      {Bare<CSuchvorlageTermin>().get(), Termine}};
  for (const auto& [t, expected] : kinds) {
    EXPECT_EQ(t->get_m_Typ(&typ), S_OK);
    EXPECT_EQ(typ, expected);
    EXPECT_EQ(CoreOf(t)->m_KonzeptKontext, u"UVO");
    CComPtr<IZavSuchvorlageInfo> info;
    EXPECT_EQ(t->get_m_Info(&info), S_OK);
    EXPECT_TRUE(info);
  }
  // The kind interfaces answer for their kind only.
  CComPtr<IZavSuchvorlageCross> asCross;
  EXPECT_EQ(CComPtr<IZavSuchvorlage>(kinds[1].first).QueryInterface(&asCross), E_NOINTERFACE);
  EXPECT_EQ(CComPtr<IZavSuchvorlage>(kinds[2].first).QueryInterface(&asCross), S_OK);
}

TEST(SuchvorlageTest, ATemplateWithoutConnectionLoadsNothing) {
  auto cross = Bare<CSuchvorlageCross>();
  // The null pointer is checked before the connection: the same getter with a valid pointer fails
  // with E_FAIL instead.
  EXPECT_EQ(cross->get_m_NrOfRessorts(nullptr), E_POINTER);
  LONG n = 0;
  EXPECT_EQ(cross->get_m_NrOfRessorts(&n), E_FAIL);
  CComBSTR term;
  // Unlike the count of departments, the search term is answered with S_OK and an empty text when
  // there is no connection.
  EXPECT_EQ(cross->get_m_Suchbegriff(&term), S_OK);
  EXPECT_EQ(term.view(), u"");
  EXPECT_EQ(cross->m_Loaded, 1);
  // Group Q getters answer S_OK; puts of company fields change nothing.
  cross->put_m_Firmenname(CComBSTR(u"Firma"));
  CComBSTR firm;
  EXPECT_EQ(cross->get_m_Firmenname(&firm), S_OK);
  EXPECT_EQ(firm.view(), u"");
  // These puts report success although the value is dropped, so S_OK does not tell a caller that
  // anything was stored.
  EXPECT_EQ(cross->put_m_NrOfMutationen(4), S_OK);
  EXPECT_EQ(cross->put_m_PLZVon(4), S_OK);
  EXPECT_EQ(Count(cross, &IZavSuchvorlage::get_m_PLZVon), 0);
  // A storage-folder template needs no connection to read its lists.
  EXPECT_EQ(Count(Bare<CSuchvorlageAblage>(), &IZavSuchvorlage::get_m_NrOfRessorts), 0);
  // The failing delete still sets the level to None. A caller has to look at the returned HRESULT,
  // because the level alone reads like success.
  ErrorLevel level = Abort;
  EXPECT_EQ(cross->DeleteSuchvorlage(&level), E_FAIL);
  EXPECT_EQ(level, None);
  EXPECT_EQ(cross->AddQuelle(CComBSTR(u"dpa")), E_FAIL);
}

TEST(SuchvorlageTest, SourcesAreSharedNotCopied) {
  CTestHost host;
  IZavQuelle* dpa = host.sources[u'A'][0];
  // The host holds references of its own, so only the difference from this count says what the
  // template holds.
  const LONG before = RefCount(dpa);
  {
    auto agentur = Make<CSuchvorlageAgentur>(&host);
    EXPECT_EQ(agentur->AddQuelle(CComBSTR(u"dpa")), S_OK);
    // The same code may be added twice and gives two entries that refer to the same object, hence
    // two more references. An unknown code is passed over with S_OK.
    EXPECT_EQ(agentur->AddQuelle(CComBSTR(u"dpa")), S_OK);
    EXPECT_EQ(agentur->AddQuelle(CComBSTR(u"unbekannt")), S_OK);
    EXPECT_EQ(Count(agentur, &IZavSuchvorlage::get_m_NrOfQuellen), 2);
    EXPECT_EQ(RefCount(dpa), before + 2);
    EXPECT_EQ(agentur->FindQuelle(u"dpa"), dpa);

    // Index 5 lies past the two entries, so the source is appended at index 2; reading index 5
    // afterwards fails.
    EXPECT_EQ(agentur->putref_m_Quelle(5, host.sources[u'A'][1]), S_OK);
    EXPECT_EQ(Count(agentur, &IZavSuchvorlage::get_m_NrOfQuellen), 3);
    CComPtr<IZavQuelle> source;
    EXPECT_EQ(agentur->get_m_Quelle(5, &source), E_FAIL);
    EXPECT_EQ(agentur->get_m_Quelle(2, &source), S_OK);
    EXPECT_EQ(KuerzelOf(source), u"afp");
    EXPECT_EQ(agentur->putref_m_Quelle(-1, dpa), E_FAIL);
    // The count can shorten the list but not lengthen it: 10 leaves the three entries, and a
    // negative count is refused.
    EXPECT_EQ(agentur->put_m_NrOfQuellen(10), S_OK);
    EXPECT_EQ(Count(agentur, &IZavSuchvorlage::get_m_NrOfQuellen), 3);
    EXPECT_EQ(agentur->put_m_NrOfQuellen(-1), E_FAIL);
  }
  // The template went with the block above and gave back both of its references to the source.
  EXPECT_EQ(RefCount(dpa), before);
}

TEST(SuchvorlageTest, ShorteningTheSourcesNarrowsTheDepartments) {
  CTestHost host;
  auto agentur = Make<CSuchvorlageAgentur>(&host);
  IZavQuelle* dpa = host.sources[u'A'][0];
  IZavQuelle* afp = host.sources[u'A'][1];
  agentur->m_Quellen = {dpa, afp};
  // WIR of dpa, then SPO of afp; the mutation goes on every put.
  agentur->m_Ressorts = {Entry(u"WIR").get(), Entry(u"SPO").get()};
  agentur->m_Mutationen = {Entry(u"M").get()};
  // Putting the count the list already has still runs the narrowing: both departments belong to a
  // remaining source and stay, while the mutation is removed.
  EXPECT_EQ(agentur->put_m_NrOfQuellen(2), S_OK);
  EXPECT_EQ(Codes(agentur->m_Ressorts), (std::vector<std::u16string>{u"WIR", u"SPO"}));
  EXPECT_TRUE(agentur->m_Mutationen.empty());
  // With afp cut off, SPO no longer belongs to any remaining source and goes too.
  EXPECT_EQ(agentur->put_m_NrOfQuellen(1), S_OK);
  EXPECT_EQ(Codes(agentur->m_Ressorts), std::vector<std::u16string>{u"WIR"});

  auto cross = Make<CSuchvorlageCross>(&host);
  cross->m_Quellen = {dpa};
  cross->m_Ressorts = {Entry(u"POL").get()};
  cross->m_MetaRessorts = {Entry(u"I").get()};
  // The cross kind does not narrow: its departments and meta departments are emptied outright,
  // even though the number of sources stays at one.
  EXPECT_EQ(cross->put_m_NrOfQuellen(1), S_OK);
  EXPECT_TRUE(cross->m_Ressorts.empty());
  EXPECT_TRUE(cross->m_MetaRessorts.empty());
}

TEST(SuchvorlageTest, KeepMatchingEntriesWalksForwardOnce) {
  struct Case {
    std::vector<const char16_t*> entries, allowed;
    std::vector<std::u16string> kept;
  };
  // Both lists are walked forward together and an allowed code, once passed, is not looked at
  // again. In the first case K3 is passed on the way to K1, so the later entry K3 finds nothing
  // left. In the last case the single allowed A serves the first entry and the second A is
  // dropped.
  const Case cases[] = {
      {{u"K1", u"K2", u"K3"}, {u"K3", u"K1"}, {u"K1"}},
      {{u"Y", u"X"}, {u"X", u"Y", u"Z"}, {u"Y"}},
      {{u"A", u"B"}, {u"A", u"B"}, {u"A", u"B"}},
      {{u"A", u"A"}, {u"A"}, {u"A"}},
  };
  for (const Case& c : cases) {
    CSuchvorlageCore::Entries entries, allowed;
    for (const char16_t* code : c.entries) entries.emplace_back(Entry(code).get());
    for (const char16_t* code : c.allowed) allowed.emplace_back(Entry(code).get());
    KeepMatchingEntries(allowed, entries);
    EXPECT_EQ(Codes(entries), c.kept);
  }
}

TEST(SuchvorlageTest, KindsDecideWhichPutsTheyTake) {
  CTestHost host;
  auto ablage = Make<CSuchvorlageAblage>(&host);
  // A storage folder template accepts the time with S_OK but does not keep it. A null time is an
  // error even here.
  EXPECT_EQ(ablage->putref_m_SuchzeitVon(Relative(u"HEUTE")), S_OK);
  CComPtr<IZavSuchzeit> von;
  EXPECT_EQ(ablage->get_m_SuchzeitVon(&von), S_OK);
  EXPECT_FALSE(von);
  EXPECT_EQ(ablage->putref_m_SuchzeitVon(nullptr), E_POINTER);

  auto agentur = Make<CSuchvorlageAgentur>(&host);
  const auto heute = Relative(u"HEUTE");
  const LONG before = RefCount(heute);
  EXPECT_EQ(agentur->putref_m_SuchzeitVon(heute), S_OK);
  // Putting the same time again must not add a second reference: the count is one above the start,
  // not two.
  EXPECT_EQ(agentur->putref_m_SuchzeitVon(heute), S_OK);
  EXPECT_EQ(RefCount(heute), before + 1);
  // Each index equals the current length, so the four puts append one after another; the count
  // then cuts the list back to two.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(agentur->putref_m_MetaRessort(i, Entry(u"M")), S_OK);
  EXPECT_EQ(agentur->put_m_NrOfMetaRessorts(2), S_OK);
  EXPECT_EQ(Count(agentur, &IZavSuchvorlage::get_m_NrOfMetaRessorts), 2);

  auto termin = Make<CSuchvorlageTermin>(&host);
  // The Termin kind drops meta departments silently but keeps departments, so equal return codes
  // hide different effects.
  EXPECT_EQ(termin->putref_m_MetaRessort(0, Entry(u"M")), S_OK);
  EXPECT_EQ(termin->putref_m_Ressort(0, Entry(u"R")), S_OK);
  EXPECT_EQ(Count(termin, &IZavSuchvorlage::get_m_NrOfMetaRessorts), 0);
  EXPECT_EQ(Count(termin, &IZavSuchvorlage::get_m_NrOfRessorts), 1);
  EXPECT_EQ(termin->put_m_NrOfMetaRessorts(0), S_OK);
  EXPECT_EQ(termin->putref_m_Mutation(0, nullptr), E_POINTER);

  CComPtr<IZavDigestfilter> digest;
  // Only the cross kind makes digest filters. Here the call gives S_OK and no object, so callers
  // must test the pointer.
  EXPECT_EQ(agentur->MakeDigestfilter(&digest), S_OK);
  EXPECT_FALSE(digest);
  EXPECT_EQ(agentur->get_m_Digestfilter(&digest), S_OK);
  EXPECT_FALSE(digest);

  // The cross kind keeps its digest filter and never loads for it.
  auto cross = Make<CSuchvorlageCross>(&host);
  // With this flag at 0 a read could ask the host for the filter. The host's count of operations
  // stays 0 below, which shows that neither the put, the delete nor the read after it did so.
  cross->m_DigestfilterLoaded = 0;
  ASSERT_EQ(cross->MakeDigestfilter(&digest), S_OK);
  EXPECT_EQ(cross->putref_m_Digestfilter(digest), S_OK);
  ErrorLevel level = Abort;
  EXPECT_EQ(cross->DeleteDigestfilter(&level), S_OK);
  EXPECT_EQ(level, None);
  CComPtr<IZavDigestfilter> gone;
  EXPECT_EQ(cross->get_m_Digestfilter(&gone), S_OK);
  EXPECT_FALSE(gone);
  EXPECT_EQ(host.operations, 0);

  cross->m_AlarmfilterTypFlag = 17;
  LONG bits = 0;
  EXPECT_EQ(cross->IsAlarmfilterTyp(aftfDigestFilter, &bits), S_OK);
  // The answer is the masked bit itself and not 1: of 17, which is 16 + 1, the digest bit 16
  // remains.
  EXPECT_EQ(bits, 16);
}

TEST(SuchvorlageTest, Compare) {
  CTestHost host;
  IZavQuelle* dpa = host.sources[u'A'][0];
  IZavQuelle* afp = host.sources[u'A'][1];
  auto one = Make<CSuchvorlageCross>(&host);
  auto two = Make<CSuchvorlageCross>(&host);
  auto compare = [&](IZavSuchvorlage* a, IZavSuchvorlage* b) {
    // 7 is neither of the two results, 0 for equal and -1 for different, so a Compare that writes
    // nothing is noticed.
    LONG result = 7;
    EXPECT_EQ(a->Compare(b, &result), S_OK);
    return result;
  };
  one->m_Quellen = {dpa, afp};
  two->m_Quellen = {afp, dpa};
  EXPECT_EQ(compare(one, one), 0);
  // The two sides list the same sources in opposite order, which makes no difference.
  EXPECT_EQ(compare(one, two), 0);
  // A source that merely carries the same code is not a match; the comparison above succeeded with
  // the very same objects on both sides.
  auto lookalike = Source(u"dpa", u'D');
  two->m_Quellen = {afp, lookalike.get()};
  EXPECT_EQ(compare(one, two), -1);
  two->m_Quellen = one->m_Quellen;

  CComPtr<IZavDigestfilter> digest;
  one->MakeDigestfilter(&digest);
  one->putref_m_Digestfilter(digest);
  // A digest filter on one side does not count as a difference, while an alarm filter on one side
  // does.
  EXPECT_EQ(compare(one, two), 0);
  CComPtr<IZavAlarmfilter> alarm;
  one->MakeAlarmfilter(&alarm);
  one->putref_m_Alarmfilter(alarm);
  EXPECT_EQ(compare(one, two), -1);
  // Putting null is allowed here and removes the filter, so that the following checks depend on
  // the times alone.
  one->putref_m_Alarmfilter(nullptr);

  one->putref_m_SuchzeitVon(Relative(u"HEUTE"));
  // The comparison is not symmetric for times: a start that the argument lacks is ignored, but one
  // that the argument has and the called template lacks makes them differ. Swapping the two sides
  // can therefore change the result.
  EXPECT_EQ(compare(one, two), 0);
  EXPECT_EQ(compare(two, one), -1);
  EXPECT_EQ(one->Compare(nullptr, nullptr), E_POINTER);
  // Fuzzy does not take part.
  two->putref_m_SuchzeitVon(Relative(u"HEUTE"));
  two->put_m_Fuzzy(1);
  EXPECT_EQ(compare(one, two), 0);
}

TEST(SuchvorlageTest, CopiesAndClones) {
  CTestHost host;
  // Without this right the SMS switch put below would not hold, and the check on the clone would
  // have nothing to find.
  host.rights = {TemplateRight::SmsAlarm};
  auto source = Make<CSuchvorlageCross>(&host);
  source->m_Suchbegriff = u"Wahl";
  source->m_Quellen = {host.sources[u'A'][0].get()};
  source->m_Text1 = u"eins";
  source->GetInfo()->m_Name = u"Vorlage";
  CComPtr<IZavAlarmfilter> alarm;
  source->MakeAlarmfilter(&alarm);
  alarm->put_m_SMSAktiv(1);
  source->putref_m_Alarmfilter(alarm);
  CComPtr<IZavDigestfilter> digest;
  source->MakeDigestfilter(&digest);
  source->putref_m_Digestfilter(digest);

  auto target = Make<CSuchvorlageCross>(&host);
  const auto own = Relative(u"GESTV");
  target->putref_m_SuchzeitVon(own);
  // The copy leaves out both filters, and a start time that the source does not have leaves the
  // target's own in place.
  source->CopyValuesTo(*target);
  EXPECT_FALSE(target->m_Alarmfilter);
  EXPECT_FALSE(target->m_Digestfilter);
  EXPECT_EQ(target->m_SuchzeitVon.get(), static_cast<IZavSuchzeit*>(own.get()));
  EXPECT_EQ(target->m_Suchbegriff, u"Wahl");
  EXPECT_EQ(target->GetInfo()->m_Name, u"Vorlage");
  // The values of the info are copied, not the object: the target keeps an info of its own, which
  // goes on naming the target as its template.
  EXPECT_NE(target->GetInfo(), source->GetInfo());
  CComPtr<IZavSuchvorlage> named;
  target->GetInfo()->get_m_Suchvorlage(&named);
  EXPECT_EQ(named.get(), target->Self());

  CComPtr<IZavSuchvorlage> clone;
  ASSERT_EQ(source->Clone(&clone), S_OK);
  auto* copy = static_cast<CSuchvorlageCross*>(CoreOf(clone));
  EXPECT_EQ(copy->m_Text1, u"eins");
  // Clone goes further than CopyValuesTo and also carries the filters, as new objects with the
  // same settings.
  ASSERT_TRUE(copy->m_Alarmfilter && copy->m_Digestfilter);
  EXPECT_NE(copy->m_Alarmfilter.get(), source->m_Alarmfilter.get());
  LONG sms = 0;
  copy->m_Alarmfilter->get_m_SMSAktiv(&sms);
  EXPECT_EQ(sms, 1);
  LONG result = 7;
  EXPECT_EQ(clone->Compare(source->Self(), &result), S_OK);
  EXPECT_EQ(result, 0);

  // The address 1 is only a marker and is never dereferenced. It comes back unchanged, which shows
  // that Clone of this kind returns S_OK without touching the result. It has to be a raw pointer,
  // since a smart pointer would try to release it.
  IZavSuchvorlage* kept = reinterpret_cast<IZavSuchvorlage*>(0x1);
  EXPECT_EQ(Make<CSuchvorlageAblage>(&host)->Clone(&kept), S_OK);
  EXPECT_EQ(kept, reinterpret_cast<IZavSuchvorlage*>(0x1));
  ErrorLevel level = Abort;
  // Save of this kind also does nothing: S_OK comes back, the level keeps its old value and the
  // host sees no operation.
  EXPECT_EQ(Make<CSuchvorlageAblage>(&host)->Save(1, &level), S_OK);
  EXPECT_EQ(level, Abort);
  EXPECT_EQ(host.operations, 0);
}

TEST(SuchvorlageTest, TopicsBothWays) {
  CTestHost host;
  host.session.conceptContext = u"KONTEXT";
  auto topic = CThema::Make(u"Thema", true);
  topic->m_Quellen.push_back(host.sources[u'A'][1]);
  auto agentur = Make<CSuchvorlageAgentur>(&host);
  // The template is marked as not loaded, so a later getter would go to the host. Taking over a
  // topic has to settle this, and the host's operation count of 0 confirms it.
  agentur->m_Loaded = 0;
  agentur->m_Stemming = 1;
  EXPECT_EQ(agentur->InitFromThema(topic), 1);
  CComPtr<IZavSuchzeit> von, bis;
  EXPECT_EQ(agentur->get_m_SuchzeitVon(&von), S_OK);
  agentur->get_m_SuchzeitBis(&bis);
  // The topic was given no times; the template then spans from "BEGIN" to "JETZT".
  EXPECT_EQ(AsSuchzeit(von)->Kuerzel(), u"BEGIN");
  EXPECT_EQ(AsSuchzeit(bis)->Kuerzel(), u"JETZT");
  EXPECT_EQ(agentur->m_ThemaFlag, 1);
  EXPECT_EQ(agentur->m_KonzeptKontext, u"KONTEXT");
  // Stemming was switched on beforehand to show that the topic resets it, while the concept
  // context is taken from the session.
  EXPECT_EQ(agentur->m_Stemming, 0);
  EXPECT_EQ(agentur->GetInfo()->m_Name, u"Thema");
  EXPECT_EQ(host.operations, 0);

  // Topics that are not editable or that have topics below them are refused with 0. The template
  // keeps its former values, as the copy back to a topic shows afterwards.
  auto locked = CThema::Make(u"Fest", false);
  EXPECT_EQ(agentur->InitFromThema(locked), 0);
  auto parent = CThema::Make(u"Eltern", true);
  parent->m_Themen.push_back(CThema::Make(u"Kind", true));
  EXPECT_EQ(agentur->InitFromThema(parent), 0);

  auto target = CThema::Make();
  EXPECT_EQ(agentur->CopyToThema(target), 1);
  EXPECT_EQ(target->m_Name, u"Thema");
  EXPECT_EQ(target->m_Editable, 1);
  ASSERT_EQ(target->m_Quellen.size(), 1u);
  EXPECT_EQ(target->m_Quellen[0]->m_Kuerzel, u"afp");
  EXPECT_EQ(agentur->CopyToThema(nullptr), 0);
}

TEST(SuchvorlageTest, InfoOwnerGeneralAndAlarmStatus) {
  CTestHost host;
  auto agentur = Make<CSuchvorlageAgentur>(&host);
  CComPtr<IZavSuchvorlageInfo> info;
  agentur->get_m_Info(&info);
  CComBSTR owner;
  EXPECT_EQ(info->get_m_User(&owner), S_OK);
  EXPECT_EQ(owner.view(), u"demo");
  // An empty owner falls back to the signed-in user.
  info->put_m_User(CComBSTR(u""));
  info->get_m_User(&owner);
  EXPECT_EQ(owner.view(), u"demo");
  // The prefix "ag-" is left out on reading: "ag-other" is returned as "other".
  info->put_m_User(CComBSTR(u"ag-other"));
  info->get_m_User(&owner);
  EXPECT_EQ(owner.view(), u"other");
  // Marking a template as general is refused until the session belongs to a super user.
  EXPECT_EQ(info->put_m_Allgemein(1), E_FAIL);
  host.session.superUser = true;
  EXPECT_EQ(info->put_m_Allgemein(1), S_OK);
  char status = 0;
  EXPECT_EQ(info->get_m_AlarmfilterStatus(&status), S_OK);
  // A general template reports 'N'.
  EXPECT_EQ(status, 'N');
  info->put_m_Allgemein(0);

  // On a template that is not general, putting 'N' does not make it read 'N': the first time it
  // reads 'D', and after an 'A' it still reads 'A'.
  EXPECT_EQ(info->put_m_AlarmfilterStatus('N'), S_OK);
  info->get_m_AlarmfilterStatus(&status);
  EXPECT_EQ(status, 'D');
  info->put_m_AlarmfilterStatus('A');
  info->get_m_AlarmfilterStatus(&status);
  EXPECT_EQ(status, 'A');
  info->put_m_AlarmfilterStatus('N');
  info->get_m_AlarmfilterStatus(&status);
  EXPECT_EQ(status, 'A');

  // An info made on its own has no template through which to find the user, so the getter fails.
  CComPtr<CComObject<CSuchvorlageInfo>> loose = CSuchvorlageInfo::Make();
  EXPECT_EQ(loose->get_m_User(&owner), E_FAIL);
  // An info that outlives its template names none.
  agentur.Release();
  CComPtr<IZavSuchvorlage> gone;
  EXPECT_EQ(info->get_m_Suchvorlage(&gone), S_OK);
  EXPECT_FALSE(gone);
}

TEST(SuchvorlageTest, ListsKeepNamesInOrderAndOneDefault) {
  CTestHost host;
  auto named = [&](const char16_t* name) {
    auto t = Make<CSuchvorlageAgentur>(&host);
    t->GetInfo()->m_Name = name;
    return t;
  };
  // Two templates share the name "beta" and the owner, so they compete for one entry in the list.
  auto beta = named(u"beta"), alpha = named(u"Alpha"), zeta = named(u"Zeta"), again = named(u"beta");
  CSuchvorlagenListe& list = host.lists[u'A'];
  // They are added out of order, and the casts give the braces one common pointer type.
  for (auto* t : {static_cast<CSuchvorlageCore*>(beta), static_cast<CSuchvorlageCore*>(zeta),
                  static_cast<CSuchvorlageCore*>(alpha), static_cast<CSuchvorlageCore*>(again)})
    list.Add(*t, false);
  std::vector<std::u16string> names;
  for (const auto& entry : list.Entries()) names.push_back(NameOf(entry).str());
  // Lower-cased names in order (not "Alpha", "Zeta", "beta"); one entry per name and owner.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"Zeta"}));
  // The template added later replaces the earlier one of the same name; the entry at index 1 is
  // now the second "beta".
  EXPECT_EQ(list.At(1).get(), again->Self());

  EXPECT_EQ(zeta->SetDefault(true), S_OK);
  EXPECT_EQ(list.Current().get(), zeta->Self());
  EXPECT_EQ(zeta->GetInfo()->m_Default, 1);
  EXPECT_EQ(alpha->SetDefault(true), S_OK);
  // Setting a new default also clears the flag on the former one, which keeps a single default in
  // the list.
  EXPECT_EQ(zeta->GetInfo()->m_Default, 0);
  EXPECT_EQ(list.Current().get(), alpha->Self());
  // Unmarked, the default passes to the first other template of another name.
  EXPECT_EQ(alpha->SetDefault(false), S_OK);
  EXPECT_EQ(list.Current().get(), again->Self());
  EXPECT_EQ(alpha->GetInfo()->m_Default, 0);
  // A flagged template takes it first.
  zeta->GetInfo()->m_Default = 1;
  // The slot still refers to this template although its flag is cleared; the two are stored apart.
  // When the slot is given up, the flagged Zeta wins over Alpha, which comes earlier in the list.
  again->GetInfo()->m_Default = 0;
  ASSERT_EQ(list.Current().get(), again->Self());
  EXPECT_EQ(again->SetDefault(false), S_OK);
  EXPECT_EQ(list.Current().get(), zeta->Self());
  // With no other name the slot stays empty.
  CSuchvorlagenListe& alone = host.lists[u'T'];
  auto single = Make<CSuchvorlageTermin>(&host);
  alone.Add(*single, true);
  EXPECT_EQ(single->SetDefault(false), S_OK);
  EXPECT_FALSE(alone.Current());
  // Without a connection there is no list to set the default in, and here the error is E_POINTER,
  // not the E_FAIL of the other calls.
  EXPECT_EQ(Bare<CSuchvorlageTermin>()->SetDefault(true), E_POINTER);
}

// The wire records want pointers to non-const text; the literals are only read and must not be
// changed through them.
char16_t* W(const char16_t* literal) { return const_cast<char16_t*>(literal); }

TEST(SuchvorlageTest, FillingFromReceivedRecords) {
  CTestHost host;
  host.session.syntax = u"SYN";
  // The arena provides the memory for the wire lists, so it is declared before them and lasts to
  // the end of the test.
  CCallArena arena;
  auto list = [&](std::vector<CString> texts) { return zavnet::VectorToWireTextList(texts, &arena); };

  zav::wire::_CSuchvorlageAgentur a{};
  // The session's syntax prefix and its brackets are stripped, which leaves "Wahl". "SYNx" further
  // down has the prefix but no brackets and stays whole.
  a.Text1 = W(u"SYN(Wahl)");
  a.Flag1 = 1;
  a.Number = 1;
  a.Text2 = W(u"CTX");
  a.SearchTime.From = {'R', W(u"HEUTE"), nullptr};
  a.SearchTime.To = {'A', W(u"20240310"), W(u"1200")};
  // The host has no source "geheim", so this code is skipped and two of the three remain.
  a.TextList1 = list({u"dpa", u"geheim", u"afp"});
  a.TextList2 = list({u"POL", u"SRV"});
  auto agentur = Make<CSuchvorlageAgentur>(&host);
  agentur->m_Loaded = 0;
  agentur->FromWire(&a, nullptr, nullptr);
  EXPECT_EQ(agentur->m_Loaded, 1);
  EXPECT_EQ(agentur->m_Suchbegriff, u"Wahl");
  EXPECT_EQ(agentur->m_Fuzzy, 1);
  EXPECT_EQ(agentur->m_Stemming, 1);
  EXPECT_EQ(agentur->m_KonzeptKontext, u"CTX");
  // The keyword finds the host's predefined start time and shares that object, while the fixed end
  // becomes an absolute time.
  EXPECT_EQ(agentur->m_SuchzeitVon.get(), static_cast<IZavSuchzeit*>(host.times[{Agenturen, true}][0].get()));
  EXPECT_TRUE(AsSuchzeit(agentur->m_SuchzeitBis)->IsAbsolut());
  ASSERT_EQ(agentur->m_Quellen.size(), 2u);
  EXPECT_EQ(KuerzelOf(agentur->m_Quellen[1]), u"afp");
  // Every allowed department of a listed code; with no meta text, every meta department.
  EXPECT_EQ(Codes(agentur->m_Ressorts), (std::vector<std::u16string>{u"POL", u"POL"}));
  EXPECT_EQ(Codes(agentur->m_MetaRessorts), (std::vector<std::u16string>{u"I", u"A"}));
  // SRV arrives in the same text list as POL but is sorted into the service message departments.
  EXPECT_EQ(Codes(agentur->m_ServiceMeldungRessorts), std::vector<std::u16string>{u"SRV"});
  a.Text1 = W(u"SYNx");
  agentur->FromWire(&a, nullptr, nullptr);
  EXPECT_EQ(agentur->m_Suchbegriff, u"SYNx");

  zav::wire::_CSuchvorlageTermin t{};
  t.SearchTime = a.SearchTime;
  // The Termin record spreads its sources over several lists. MESSE stands in two of them and is
  // kept twice, and BAY comes last.
  t.TextList1 = list({u"TRM", u"MESSE"});
  t.TextList2 = list({u"BAY"});
  t.TextList3 = list({u"KUL"});
  t.TextList5 = list({u"MESSE"});
  auto termin = Make<CSuchvorlageTermin>(&host);
  termin->FromWire(&t, nullptr);
  std::vector<std::u16string> sources;
  for (const auto& source : termin->m_Quellen) sources.push_back(KuerzelOf(source).str());
  EXPECT_EQ(sources, (std::vector<std::u16string>{u"TRM", u"MESSE", u"MESSE", u"BAY"}));
  EXPECT_EQ(Codes(termin->m_Ressorts), std::vector<std::u16string>{u"KUL"});

  zav::wire::_CSuchvorlageCrossRe c{};
  c.SearchTime = a.SearchTime;
  // Each of the three lists holds one code, and all of them end up in the template's single list
  // of sources.
  c.TextList1 = list({u"dpa"});
  c.TextList3 = list({u"SZ"});
  c.TextList4 = list({u"HRB"});
  c.Text4 = W(u"eins");
  auto cross = Make<CSuchvorlageCross>(&host);
  cross->FromWire(&c, nullptr);
  EXPECT_EQ(cross->m_Quellen.size(), 3u);
  EXPECT_EQ(cross->m_Text1, u"eins");

  zav::wire::_CAlarmfilter alarm{};
  alarm.Gueltigkeit.From = {'R', W(u"JETZT"), nullptr};
  alarm.Aktiv = 1;
  alarm.EmailModus = 2;
  EXPECT_EQ(cross->SetAlarmfilterFromWire(&alarm), 0);
  ASSERT_TRUE(cross->m_Alarmfilter);
  // The flag is 1 for an active filter plus 2 + 4 for mail with full text.
  EXPECT_EQ(cross->m_AlarmfilterTypFlag, 7);
  zav::wire::_CDigestfilter digest{};
  cross->SetDigestfilterFromWire(&digest);
  // The digest filter adds its bit to the flag and leaves the alarm bits alone: 7 + 16 = 23.
  EXPECT_EQ(cross->m_AlarmfilterTypFlag, 23);
  zav::wire::_CAlarmfilter empty;
  CAlarmfilter::EmptyWire(empty);
  cross->SetAlarmfilterFromWire(&empty);
  // A blank record removes the filter, yet the type flag stays at 23, so the flag alone does not
  // prove that a filter is there.
  EXPECT_FALSE(cross->m_Alarmfilter);
  EXPECT_EQ(cross->m_AlarmfilterTypFlag, 23);

  zav::wire::_CSuchvorlageName name{W(u"Gespeichert"), 0, nullptr, W(u"Gruppe"), 1, 9};
  auto listed = Make<CSuchvorlageCross>(&host);
  listed->SetFromNameRecord(name, true, true);
  // The record names no owner, so the signed-in user is entered, stored with the prefix that the
  // getter leaves out.
  EXPECT_EQ(listed->GetInfo()->m_User, u"ag-demo");
  EXPECT_EQ(listed->GetInfo()->m_GroupName, u"Gruppe");
  EXPECT_EQ(listed->m_AlarmfilterTypFlag, 9);
  // With true as the last argument the default slot is left alone; the same record with false puts
  // the template into it.
  EXPECT_FALSE(host.lists[u'C'].Current());
  listed->SetFromNameRecord(name, true, false);
  EXPECT_EQ(host.lists[u'C'].Current().get(), listed->Self());
}

} // namespace
