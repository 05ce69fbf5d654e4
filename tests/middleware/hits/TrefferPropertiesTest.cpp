// The properties of a hit without a server: the null-pointer rule of every
// getter, the flags read from fields, the display texts by list and edition,
// the variants and attachments, and the capability checks.
#include "HitReads.h"
#include "support/TrefferTestOwner.h"

#include "support/TempHome.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace hittest;

// A getter that loaded first and checked its pointer afterwards would still answer E_POINTER, so
// the results alone do not prove the order. The list's load counter at the end does.
TEST(TrefferPropertiesTest, EveryGetterRefusesANullPointerBeforeItLoads) {
  CTrefferTestOwner list;
  auto hit = list.MakeTreffer({}, 0, {}, u'A', false);
  using Text = HRESULT (IZavTreffer::*)(BSTR*);
  // All of these share the signature that takes one BSTR*, so one loop over member pointers covers
  // them. A new text getter belongs in this list.
  for (Text get : {&IZavTreffer::get_m_Vorschau, &IZavTreffer::get_m_Spaltenheader, &IZavTreffer::get_m_Header,
                   &IZavTreffer::get_m_Text, &IZavTreffer::get_m_Kette, &IZavTreffer::get_m_QuellenKuerzel,
                   &IZavTreffer::get_m_StammQuellenKuerzel, &IZavTreffer::get_m_Titel,
                   &IZavTreffer::get_m_MeldungsKey, &IZavTreffer::get_m_Meldungsnummer, &IZavTreffer::get_m_Ressort,
                   &IZavTreffer::get_m_ZweitRessort, &IZavTreffer::get_m_Mutation, &IZavTreffer::get_m_Seite,
                   &IZavTreffer::get_m_Publikation, &IZavTreffer::get_m_Uhrzeit, &IZavTreffer::get_m_Ort,
                   &IZavTreffer::get_m_Stichwort, &IZavTreffer::get_m_Wochentag,
                   &IZavTreffer::get_m_Veranstaltungsart, &IZavTreffer::get_m_BildBericht,
                   &IZavTreffer::get_m_GrafikBericht, &IZavTreffer::get_m_VideoBericht, &IZavTreffer::get_m_Author,
                   &IZavTreffer::get_m_TopChannel, &IZavTreffer::get_m_Service, &IZavTreffer::get_m_CatchWord,
                   &IZavTreffer::get_m_Embargo, &IZavTreffer::get_m_Storytype, &IZavTreffer::get_m_MailSubject,
                   &IZavTreffer::get_m_Affinity, &IZavTreffer::get_m_Filtername, &IZavTreffer::get_m_UniKey,
                   &IZavTreffer::get_m_EMailMessageId, &IZavTreffer::get_m_EMailMailBox,
                   &IZavTreffer::get_m_EMailLotusNotesUrl, &IZavTreffer::get_m_GeoUrl,
                   &IZavTreffer::get_m_GeoHtmlString, &IZavTreffer::get_m_URL, &IZavTreffer::get_m_Suchphrase,
                   &IZavTreffer::get_m_Preis, &IZavTreffer::get_m_NevoCurrStat, &IZavTreffer::get_m_MessageId,
                   &IZavTreffer::get_m_UpdateId})
    EXPECT_EQ((hit->*get)(nullptr), E_POINTER);
  using Flag = HRESULT (IZavTreffer::*)(LONG*);
  // The capability checks write a LONG as well and so go through the same loop as the plain flags
  // and counts.
  for (Flag get : {&IZavTreffer::get_m_Gelesen, &IZavTreffer::get_m_Laenge, &IZavTreffer::get_m_UvoBericht,
                   &IZavTreffer::get_m_Zusatztext, &IZavTreffer::get_m_WordCount, &IZavTreffer::get_m_IndexSuche,
                   &IZavTreffer::get_m_TripHighlighting, &IZavTreffer::get_m_ExtAttachments,
                   &IZavTreffer::get_m_AttachmentsPricedSeperatly, &IZavTreffer::get_m_NrOfAttachments,
                   &IZavTreffer::get_m_NrOfMutationNames, &IZavTreffer::get_m_NevoNoteExist,
                   &IZavTreffer::get_m_KnownByUser, &IZavTreffer::get_m_MetaText, &IZavTreffer::IsTaskOwned,
                   &IZavTreffer::IsImageChainPossible, &IZavTreffer::IsImageSimilarityPossible,
                   &IZavTreffer::IsWatchThis, &IZavTreffer::get_m_SelectedAttachmentIndex,
                   &IZavTreffer::get_m_NrOfMutations, &IZavTreffer::get_m_GetMutationIndex})
    EXPECT_EQ((hit->*get)(nullptr), E_POINTER);
  EXPECT_EQ(hit->get_m_Typ(nullptr), E_POINTER);
  EXPECT_EQ(hit->get_m_Prio(nullptr), E_POINTER);
  EXPECT_EQ(hit->get_m_Kettenart(nullptr), E_POINTER);
  EXPECT_EQ(hit->get_m_PrioChar(nullptr), E_POINTER);
  EXPECT_EQ(hit->get_m_KettenTyp(nullptr), E_POINTER);
  EXPECT_EQ(hit->get_m_NevoCategory(nullptr), E_POINTER);
  // This hit was given no variant names, and index 0 of such a hit is otherwise E_INVALIDARG. The
  // answer E_POINTER shows that the pointer is checked before the index.
  EXPECT_EQ(hit->get_m_MutationName(0, nullptr), E_POINTER);
  EXPECT_EQ(hit->GetText(1, nullptr), E_POINTER);
  EXPECT_EQ(hit->GetAbstract(5, nullptr), E_POINTER);
  EXPECT_EQ(list.loads, 0) << "no null pointer loads the hit";
}

TEST(TrefferPropertiesTest, FlagsAndNumbersReadFromFieldsAtEveryCall) {
  // One text is read by three different rules. The cost takes the leading number, so " 2" and "2x"
  // are both 2 and free of charge, while 3, 7 and -1 have no kind of their own and give KTEmpty.
  // The flag compares the whole text, so "01" costs like 1 but is no flag. The attachment fields
  // ask for a number above zero, so "3" counts and "-1" does not.
  struct Case {
    const char16_t* value;
    KostenpflichtigTyp cost;
    LONG flag; // UVOBERICHT as "1" exactly; the attachment fields by number
    LONG positive;
  } cases[] = {
      {u"", KTEmpty, 0, 0},   {u"0", KTEmpty, 0, 0},   {u"3", KTEmpty, 0, 1}, {u"-1", KTEmpty, 0, 0},
      {u"1", KTEuro, 1, 1},   {u"2", KTFree, 0, 1},    {u" 2", KTFree, 0, 1}, {u"2x", KTFree, 0, 1},
      {u"01", KTEuro, 0, 1},  {u"x", KTEmpty, 0, 0},   {u"7", KTEmpty, 0, 1},
  };
  CTrefferTestOwner list;
  for (const Case& c : cases) {
    const CString v(c.value);
    // The same text goes into each field, so a difference between the results comes from the
    // getter's rule and not from the input.
    auto hit = list.MakeTreffer({u"KOSTENPFLICHTIG=" + v, u"UVOBERICHT=" + v, u"GETEXTATTACHMENTINFO=" + v,
                                 u"ATTACHMENT_PRICED_SEPERATLY=" + v, u"NEVO_KATEGORIE=" + v});
    SCOPED_TRACE(v.ToUtf8());
    EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_Kostenpflichtig), c.cost);
    EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_UvoBericht), c.flag);
    EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_ExtAttachments), c.positive);
    EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_AttachmentsPricedSeperatly), c.positive);
  }
  auto hit = list.MakeTreffer({u"NEVO_KATEGORIE=70000", u"NEVO_CURR_STAT=KOPIE", u"NEVO_HAS_NOTIZ= 1"});
  // The category is narrowed to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_NevoCategory), USHORT(4464));
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_KnownByUser), 1);
  // The leading blank in " 1" is enough to make this flag 0, whereas the number fields above skip
  // a blank.
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_NevoNoteExist), 0);
  // The setter writes the number back as field text and the getter parses it again. 65535 is the
  // largest USHORT, so it survives the round trip unnarrowed.
  hit->SetNevoCategory(65535);
  EXPECT_EQ(hit->Field(u"NEVO_KATEGORIE"), u"65535");
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_NevoCategory), USHORT(65535));
  // Both filter setters answer with what the hit held before the call, here the values of a fresh
  // hit, and not with the value just set.
  EXPECT_EQ(hit->SetFilterTyp(AFTWatchThis), AFTNotValid);
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_FilterTyp), AFTWatchThis);
  EXPECT_EQ(hit->SetFiltername(u"Filter"), u"");
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Filtername), u"Filter");
}

TEST(TrefferPropertiesTest, TheColumnHeaderIsAnnotatedOnceUnderRelevanceOrder) {
  // With affinity 12 the first column gains ", 12 Fundstellen" for search type 1 and ", 12%" for
  // types 3 and 8. Under time order the header stays as it is, trailing tab included. Under
  // relevance order an empty last column is dropped ("A\tB\t" ends after B), but an empty column
  // in the middle stays.
  struct Case {
    SortCriteria sort;
    LONG suchtyp;
    const char16_t *header, *expected;
  } cases[] = {
      {Relevance, 1, u"A\tB\tC", u"A, 12 Fundstellen\tB\tC"},
      {Relevance, 3, u"A\tB", u"A, 12%\tB"},
      {Relevance, 8, u"A", u"A, 12%"},
      {Time, 1, u"A\tB\t", u"A\tB\t"},
      {Relevance, 1, u"A\tB\t", u"A, 12 Fundstellen\tB"},
      {Relevance, 1, u"A\t\tB", u"A, 12 Fundstellen\t\tB"},
      {Relevance, 1, u"", u""},
  };
  for (const Case& c : cases) {
    CTrefferTestOwner list;
    list.sort = c.sort;
    list.suchtyp = c.suchtyp;
    CComPtr<CComObject<CTreffer>> hit;
    // The affinity is a member of the record and not a field text, so the hit is made, bound to
    // its list and filled by hand. It is declared after the list and is therefore released before
    // the list goes away.
    ASSERT_EQ(zav::com::MakeObject(hit), S_OK);
    list.Bind(hit, 0, false, CString());
    TrefferRecord record;
    record.affinity = 12;
    record.kind = u'A';
    // The empty case adds no HEADER field at all, so it covers a missing header, which must not
    // gain an annotation.
    if (*c.header) record.fields = {CString(u"HEADER=") + c.header};
    hit->Fill(&record, TrefferFillSettings{});
    EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Spaltenheader), CString(c.expected)) << CString(c.header).ToUtf8();
    // Kept once built, whatever changes afterwards.
    record.affinity = 99;
    // If the header were built again, the first case would now read "A, 99 Fundstellen".
    hit->Fill(&record, TrefferFillSettings{});
    EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Spaltenheader), CString(c.expected));
  }
}

TEST(TrefferPropertiesTest, MarksTitleAndAuthorFollowTheEdition) {
  // The session's type and its prefix both count: type ZAV with the prefix "abc-" gets blank marks
  // and takes the author from AU, while ZAV without a prefix takes AUTOR. Only the KIV row puts
  // the title together from several fields: "Neu" from UPDATEMETHOD, "Wort" from CW, "Zeile" from
  // CL, then "T" from TITEL.
  struct Case {
    const char16_t *type, *prefix;
    const char* prios; // the marks of the priorities 1 to 6
    const char16_t *title, *author;
  } cases[] = {
      {u"ZAV", u"", "BVEA  ", u"T", u"autor"},
      {u"KIV", u"kiv-", "123456", u"Neu - Wort: Zeile - T", u"au"},
      {u"OXA", u"oxa-", "123456", u"T", u"au"},
      {u"ZAV", u"abc-", "      ", u"T", u"au"},
  };
  for (const Case& c : cases) {
    CTrefferTestHost host;
    host.sessionType = c.type;
    host.sessionPrefix = c.prefix;
    CTrefferTestOwner list;
    list.host = &host;
    // Title and author are checked again for each priority, which shows that they do not depend on
    // it.
    for (int prio = 1; prio <= 6; ++prio) {
      auto hit = list.MakeTreffer({u"TITEL=T", CString::Formatted(u"PRIO=%d", prio), u"UPDATEMETHOD=Neu", u"CW=Wort",
                                   u"CL=Zeile", u"AUTOR=autor", u"AU=au"});
      // Priorities start at 1 and the string at 0, so priority 4 in the first row reads index 3,
      // an 'A'.
      EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_PrioChar), c.prios[prio - 1]) << CString(c.type).ToUtf8() << prio;
      EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Titel), CString(c.title));
      EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Author), CString(c.author));
    }
  }
  // Kiv: the classification without its catchword does not show.
  CTrefferTestHost kiv;
  kiv.sessionType = u"KIV";
  CTrefferTestOwner list;
  list.host = &kiv;
  EXPECT_EQ(Text(list.MakeTreffer({u"TITEL=T", u"CL=Zeile"}), &IZavTreffer::get_m_Titel), u"T");

  // F, S and X share the mark '+', K stands for itself, and an empty kind gives the zero character
  // and not a blank.
  const std::pair<const char16_t*, char> chains[] = {{u"F", '+'}, {u"S", '+'}, {u"X", '+'}, {u"K", 'K'}, {u"", 0}};
  for (const auto& [kind, mark] : chains)
    EXPECT_EQ(Value(list.MakeTreffer({CString(u"KETTENART=") + kind}).p, &IZavTreffer::get_m_KettenartChar), mark);
  // The pointer taken with .p stays valid because the temporary that owns it lives until the end
  // of the whole statement.
  EXPECT_EQ(Value(list.MakeTreffer({u"TERMIN_IDS=1"}).p, &IZavTreffer::get_m_KettenartChar), ' ');
  // The same hit answers differently here than through the getter for the mark. 176 is above 127,
  // so where char is signed the value is -80, and the expected side needs the same cast to compare
  // equal.
  EXPECT_EQ(Value(list.MakeTreffer({u"TERMIN_IDS=1"}).p, &IZavTreffer::get_m_Kettenart), static_cast<char>(176));
}

TEST(TrefferPropertiesTest, ThePreviewTheChainKindAndTheMapLinkByListAndSetting) {
  zavtest::TempHome home;
  const auto ini = home.Root() / "Zav.ini";
  // The ini path is global state that outlives this test, hence the reset to an empty path further
  // down. The file itself does not exist yet, so the first chain kind read below is the default.
  CRegistry::SetIniFile(CString::FromUtf8(ini.string()));
  CTrefferTestHost host;
  CTrefferTestOwner list;
  list.host = &host;
  const std::vector<CString> fields = {u"GOOGLEMAPSURL=http://m/1", u"QUELLE=APA"};
  // The record carries both a preview and a context, so the expected letter tells which of them
  // the list's mode picked; TitleOnly picks neither.
  for (const auto& [mode, expected] :
       std::vector<std::pair<VorschauType, const char16_t*>>{{TitleOnly, u""}, {Vorschau, u"v"}, {TrefferUmgebung, u"u"}}) {
    list.vorschau = mode;
    CComPtr<CComObject<CTreffer>> hit;
    ASSERT_EQ(zav::com::MakeObject(hit), S_OK);
    list.Bind(hit, 0, false, CString());
    TrefferRecord record;
    record.preview = u"v";
    record.context = u"u";
    hit->Fill(&record, TrefferFillSettings{});
    EXPECT_EQ(Text(hit, &IZavTreffer::get_m_Vorschau), CString(expected));
  }

  auto hit = list.MakeTreffer(fields);
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_KettenTyp), KTMeldungTermin);
  // The stream is a temporary that closes at the end of this statement, so the setting is on disk
  // before the next getter reads it.
  std::ofstream(ini) << "[ZAV]\nCHAINSEARCHTYP=0\n";
  // The hit is the one that answered KTMeldungTermin just before. The setting must therefore be
  // read at each call and not kept in the hit.
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::get_m_KettenTyp), KTMeldung);
  // CHAINSEARCHTYP=0 is still in force, so a hit with a NEXTPAGE field gets its kind in spite of
  // the setting.
  EXPECT_EQ(Value(list.MakeTreffer({u"NEXTPAGE=2"}).p, &IZavTreffer::get_m_KettenTyp), KTPDF);
  CRegistry::SetIniFile(CString());

  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_GeoHtmlString), u"<a href='http://m/1'>map</a>");
  // The template is looked up (by the hit's source) also for a hit without an address.
  host.geoAsked.clear();
  EXPECT_EQ(Text(list.MakeTreffer({}), &IZavTreffer::get_m_GeoHtmlString), u"");
  // The record of lookups was emptied just before, so the one entry belongs to the hit without an
  // address.
  EXPECT_EQ(host.geoAsked.size(), 1u);
}

TEST(TrefferPropertiesTest, VariantsAttachmentsAndTheListsThatHoldTheHit) {
  CTrefferTestOwner list;
  list.extRecords = std::vector<AnhangRecord>{{u"BILD", u"Foto", true}};
  auto first = list.MakeTreffer({u"GETEXTATTACHMENTINFO=1"}, 0, {u"Nord", u"Sued"});
  auto second = list.MakeTreffer({}, 1);
  EXPECT_TRUE(first->HasMutationName(u"Nord"));
  // Variant names are compared with case.
  EXPECT_FALSE(first->HasMutationName(u"nord"));
  EXPECT_FALSE(second->HasMutationName(u""));
  CComBSTR name;
  EXPECT_EQ(first->get_m_MutationName(1, &name), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(name)), u"Sued");
  // Two names allow the indexes 0 and 1, so the values next to both ends are refused.
  for (LONG index : {-1, 2}) EXPECT_EQ(first->get_m_MutationName(index, &name), E_INVALIDARG);
  EXPECT_EQ(second->get_m_MutationName(0, &name), E_INVALIDARG);
  EXPECT_EQ(Value(first.get(), &IZavTreffer::get_m_NrOfMutations), 2);
  EXPECT_EQ(Value(second.get(), &IZavTreffer::get_m_GetMutationIndex), 1);
  CComPtr<IZavTreffer> variant;
  EXPECT_EQ(first->get_m_GetMutationAt(1, &variant), S_OK);
  EXPECT_EQ(variant.get(), static_cast<IZavTreffer*>(second.get()));
  variant.Release();
  // The pointer was released first, since the call writes over it. An index without a hit is no
  // error here: the answer is S_OK with no object, unlike the E_INVALIDARG for a variant name.
  EXPECT_EQ(first->get_m_GetMutationAt(5, &variant), S_OK);
  EXPECT_FALSE(variant);

  // The external attachments: asked once, whatever came back.
  EXPECT_EQ(Value(first.get(), &IZavTreffer::get_m_NrOfAttachments), 1);
  EXPECT_EQ(Value(first.get(), &IZavTreffer::get_m_NrOfAttachments), 1);
  // This hit has no GETEXTATTACHMENTINFO field, so it answers 0 without asking the list, and the
  // request count below stays at 1.
  EXPECT_EQ(Value(second.get(), &IZavTreffer::get_m_NrOfAttachments), 0);
  EXPECT_EQ(list.extRequests, 1);
  CComPtr<IZavAnhang> a, b;
  EXPECT_EQ(first->get_m_Attachment(0, &a), S_OK);
  EXPECT_EQ(first->get_m_Attachment(0, &b), S_OK);
  // The attachment object is kept by the hit, so two reads of one index give the same object.
  EXPECT_EQ(a.get(), b.get());
  // An index outside the one attachment gives E_FAIL, not the E_INVALIDARG of the variant names.
  for (LONG index : {-1, 1}) EXPECT_EQ(first->get_m_Attachment(index, &a), E_FAIL);
  EXPECT_EQ(first->get_m_Attachment(0, nullptr), E_POINTER);
  // Records after the list was built change nothing.
  EXPECT_TRUE(first->InitAnhaenge({{u"PDF", u"", false}, {u"AUDIO", u"", false}}));
  EXPECT_EQ(Value(first.get(), &IZavTreffer::get_m_NrOfAttachments), 1);
  // Empty records are refused and do not count as a built list. Neither does the count of 0 read
  // earlier, so the three records that follow are still taken.
  EXPECT_FALSE(second->InitAnhaenge({}));
  EXPECT_TRUE(second->InitAnhaenge({{u"PDF", u"", false}, {u"AUDIO", u"", false}, {u"BILD", u"", true}}));
  CComPtr<IZavAnhang> third;
  ASSERT_EQ(second->get_m_Attachment(2, &third), S_OK);
  CComBSTR typ;
  EXPECT_EQ(third->get_m_Typ(&typ), S_OK);
  EXPECT_EQ(CString(zav::com::BstrView(typ)), u"BILD");

  // A null pointer is valid here and removes the names the hit had.
  EXPECT_TRUE(first->SetMutationNames(nullptr));
  EXPECT_EQ(Value(first.get(), &IZavTreffer::get_m_NrOfMutationNames), 0);
  // The index set here is what both the internal getter and the interface property report.
  first->SetIndex(9);
  EXPECT_EQ(first->GetTrefferIndex(), 9);
  EXPECT_EQ(Value(first.get(), &IZavTreffer::get_m_IndexSuche), 9);
}

TEST(TrefferPropertiesTest, TasksOwnedAndPictureSearchesByStationUserAndSource) {
  CTrefferTestHost host;
  host.realUserName = u"anna";
  host.similaritySource = u"APA";
  auto source = CQuelle::Make();
  source->m_Kuerzel = u"APA";
  // An unassigned task belongs to any station that has a short code, but to nobody when the
  // station is empty. An assigned one must name the user or an owned station: ST2 is owned, ST3 is
  // not, "anna" works even without a station, and "Anna" fails because case counts.
  struct Case {
    const char16_t* station;
    const char16_t* assigned;
    LONG owned;
  } cases[] = {
      {u"ST1", u"", 1},   {u"ST1", u"anna", 1}, {u"ST1", u"ST2", 1}, {u"ST1", u"ST3", 0},
      {u"", u"", 0},       {u"", u"anna", 1},    {u"ST1", u"Anna", 0},
  };
  for (const Case& c : cases) {
    CTrefferTestOwner list;
    list.host = &host;
    list.connection = reinterpret_cast<CConnection*>(&host); // only tested for presence
    list.stationKuerzel = c.station;
    list.ownedStations = {u"ST2"};
    // An empty assignment leaves the field out instead of writing it empty.
    auto hit = list.MakeTreffer(*c.assigned ? std::vector<CString>{CString(u"ASSIGNEDTO=") + c.assigned}
                                            : std::vector<CString>{});
    EXPECT_EQ(Value(hit.get(), &IZavTreffer::IsTaskOwned), c.owned) << CString(c.station).ToUtf8() << "/"
                                                                   << CString(c.assigned).ToUtf8();
  }
  CTrefferTestOwner served;
  served.host = &host;
  // Without a connection even a task assigned to the unknown "x" counts as owned.
  EXPECT_EQ(Value(served.MakeTreffer({u"ASSIGNEDTO=x"}).p, &IZavTreffer::IsTaskOwned), 1) << "no serving connection";

  CTrefferTestOwner list;
  list.host = &host;
  list.quelle = source;
  list.chainSource = u"APA";
  auto hit = list.MakeTreffer({u"QUELLE=APA"});
  // The chain source matches the hit's source, so the missing session alone makes this 0.
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::IsImageChainPossible), 0) << "the list has no session";
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::IsImageSimilarityPossible), 1);
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::IsWatchThis), 0);
  // The list holds this same source object, so the change reaches a hit made earlier, and the
  // check follows the current short code.
  source->m_Kuerzel = u"apa";
  EXPECT_EQ(Value(hit.get(), &IZavTreffer::IsImageSimilarityPossible), 0) << "short codes count with case";
  CTrefferTestOwner sourceless;
  sourceless.host = &host;
  // The host still offers a similarity source, but a list without a source has nothing to match it
  // with.
  EXPECT_EQ(Value(sourceless.MakeTreffer({}).p, &IZavTreffer::IsImageSimilarityPossible), 0);
  EXPECT_EQ(hit->IsTrefferInSuche(nullptr, nullptr), E_POINTER);
}

} // namespace
