// Sources: filled from every value-list kind, with rights and availability,
// and their stored form.
#include "../persist/TestStream.h"
#include "middleware/sources/SourceLists.h"

#include <gtest/gtest.h>

namespace {

using persisttest::NewStream;
namespace wire = zav::wire;
using Source = CComPtr<CComObject<CQuelle>>;

AgencySourceRecord Agency(const char16_t* kuerzel) {
  AgencySourceRecord record;
  record.kuerzel = kuerzel;
  record.name = u"Agentur";
  record.titelanzeige = u"AG";
  record.typ = 'D';
  record.medium = u'X';
  record.departments = {{u"POL", u"Politik", 30}, {u"WIR", u"Wirtschaft", 10}, {u"POL", u"Doppelt", 5}};
  record.metaDepartments = {{u"A", u"Alle", 2}, {u"I", u"Inland", 1}};
  record.serviceDepartments = {{u"SRV", u"Service", 1}};
  return record;
}

std::vector<CString> Keys(const CQuelle::Entries& entries) {
  std::vector<CString> keys;
  for (const auto& e : entries) keys.push_back(e->m_Kuerzel);
  return keys;
}

std::vector<int> Granted(const CQuelle::Entries& entries) {
  std::vector<int> granted;
  for (const auto& e : entries) granted.push_back(e->m_Berechtigt);
  return granted;
}

TEST(QuelleTest, ANewSourceHasItsInitialValues) {
  Source source = CQuelle::Make();
  QuellenTyp type;
  LONG hidden, berechtigt, fields;
  trefferTyp medium;
  source->get_m_QuellenTyp(&type);
  source->get_m_Hidden(&hidden);
  source->get_m_Medium(&medium);
  source->get_m_Berechtigt(&berechtigt);
  source->get_m_NrOfFields(&fields);
  EXPECT_EQ(type, QTNotSpecified);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(medium, text);
  EXPECT_EQ(berechtigt, 0);
  EXPECT_EQ(fields, 0);
  ASSERT_EQ(source->m_AnhBerechtigungen.size(), 1u);
  EXPECT_EQ(source->m_AnhBerechtigungen[0].kind, u"*");
  EXPECT_EQ(source->m_AnhBerechtigungen[0].letter, u'V');
  EXPECT_EQ(source->m_AnhBerechtigungen[0].number, -1);
  CComPtr<IZavDBEntry> none;
  EXPECT_EQ(source->get_m_Field(0, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(source->get_m_Ressort(-1, &none), E_FAIL);
  EXPECT_EQ(source->get_m_Ressort(0, &none), E_FAIL);
}

TEST(QuelleTest, AgencyEntriesFillDepartmentsOnceInPriorityOrder) {
  Source source = CQuelle::Make();
  AgencySourceRecord record = Agency(u"DPA");
  record.bezeichnung = u"one\ntwo\r\nthree";
  source->InitAgentur(record);
  EXPECT_EQ(source->m_QuellenTyp, QTAgentur);
  EXPECT_EQ(source->m_Medium, Multimedia);
  EXPECT_EQ(Keys(source->m_Ressorts), (std::vector<CString>{u"WIR", u"POL"}));
  EXPECT_EQ(source->m_Ressorts[1]->m_Name, u"Politik");  // the first of two with one Kuerzel
  EXPECT_EQ(Keys(source->m_MetaRessorts), (std::vector<CString>{u"I", u"A"}));
  EXPECT_EQ(Keys(source->m_ServiceMeldungRessorts), (std::vector<CString>{u"SRV"}));
  EXPECT_EQ(Granted(source->m_Ressorts), (std::vector<int>{0, 0}));
  EXPECT_EQ(source->m_Bezeichnung, u"one\r\ntwo\r\nthree");
  const std::pair<char16_t, trefferTyp> media[] = {{u'A', Audio}, {u'B', Bild},  {u'G', Grafik}, {u'I', ZorbTaskInfo},
                                                   {u'R', ZorbTaskResponsible}, {u'V', text}, {u'E', text}};
  for (auto [letter, expected] : media) {
    record.medium = letter;
    source->InitAgentur(record);
    EXPECT_EQ(source->m_Medium, expected) << char(letter);
  }
}

TEST(QuelleTest, AgencyRightsGrantAllOrTheListedDepartments) {
  Source all = CQuelle::Make(), listed = CQuelle::Make(), other = CQuelle::Make();
  all->InitAgentur(Agency(u"AFP"));
  listed->InitAgentur(Agency(u"DPA"));
  other->InitAgentur(Agency(u"RTR"));
  zavnet::CXBerechtigungenAg rights;
  auto& r1 = rights.Items().emplace_back();
  r1.Agentur = u"AFP";
  auto& r2 = rights.Items().emplace_back();
  r2.Agentur = u"DPA";
  auto& pol = r2.Ressorts.Items().emplace_back();
  pol.Kuerzel = u"POL";
  pol.Char1 = ' ';
  auto& wir = r2.Ressorts.Items().emplace_back();
  wir.Kuerzel = u"WIR";
  wir.Char1 = 'I';
  auto& attachment = r2.AnhBerechtigungen.Items().emplace_back();
  attachment.Text = u"BILD";
  attachment.Char1 = 'T';
  attachment.Number = 3;
  auto& unknown = rights.Items().emplace_back();
  unknown.Agentur = u"XYZ";

  for (CQuelle* source : {all.p, listed.p, other.p}) source->ApplyBerechtigungAgentur(rights);
  EXPECT_EQ(all->m_Berechtigt, 1);
  EXPECT_EQ(Granted(all->m_Ressorts), (std::vector<int>{1, 1}));
  EXPECT_EQ(Granted(all->m_MetaRessorts), (std::vector<int>{1, 1}));
  EXPECT_EQ(Granted(all->m_ServiceMeldungRessorts), (std::vector<int>{1}));
  EXPECT_TRUE(all->m_AnhBerechtigungen.empty());  // the record's attachment rights: none

  EXPECT_EQ(listed->m_Berechtigt, 1);
  EXPECT_EQ(Granted(listed->m_Ressorts), (std::vector<int>{1, 1}));           // WIR, POL
  EXPECT_EQ(Granted(listed->m_MetaRessorts), (std::vector<int>{1, 0}));       // I by WIR's code
  EXPECT_EQ(Granted(listed->m_ServiceMeldungRessorts), (std::vector<int>{0}));
  // A blank meta code gives the department every meta-ressort as a granted value.
  EXPECT_EQ(Keys(listed->m_Ressorts[1]->m_Wert), (std::vector<CString>{u"I", u"A"}));
  EXPECT_EQ(Granted(listed->m_Ressorts[1]->m_Wert), (std::vector<int>{1, 1}));
  ASSERT_EQ(listed->m_AnhBerechtigungen.size(), 1u);
  EXPECT_EQ(listed->m_AnhBerechtigungen[0].kind, u"BILD");
  EXPECT_EQ(listed->m_AnhBerechtigungen[0].letter, u'T');

  EXPECT_EQ(other->m_Berechtigt, 0);
  ASSERT_EQ(rights.size(), 1u);  // only the record that matched no source is left
  EXPECT_EQ(rights.front().Agentur, u"XYZ");
}

TEST(QuelleTest, TwoSourcesWithOneKuerzelShareOneRightsRecord) {
  Source first = CQuelle::Make(), second = CQuelle::Make();
  first->InitAgentur(Agency(u"DPA"));
  second->InitAgentur(Agency(u"DPA"));
  zavnet::CXBerechtigungenAg rights;
  rights.Items().emplace_back().Agentur = u"DPA";
  first->ApplyBerechtigungAgentur(rights);
  second->ApplyBerechtigungAgentur(rights);
  EXPECT_EQ(first->m_Berechtigt, 1);
  EXPECT_EQ(second->m_Berechtigt, 0);
}

TEST(QuelleTest, NewspaperCompanyAndEventSourcesFollowTheirLists) {
  wire::_CRessortsLOVZtg sport{};
  sport.Code = const_cast<char16_t*>(u"SPO");
  sport.Name = const_cast<char16_t*>(u"Sport");
  wire::_CMutationenLOV city{};
  city.Code = const_cast<char16_t*>(u"M1");
  city.Name = const_cast<char16_t*>(u"Stadt");
  wire::_CZtgResMutRub paper{};
  paper.Kuerzel = const_cast<char16_t*>(u"FAZ");
  paper.Name = const_cast<char16_t*>(u"Frankfurter");
  paper.Typ = 'Z';
  paper.Hidden = 1;
  paper.Ressorts = &sport;
  paper.Mutationen = &city;
  Source newspaper = CQuelle::Make();
  EXPECT_TRUE(newspaper->InitZeitung(&paper, nullptr));
  EXPECT_EQ(newspaper->m_QuellenTyp, QTZeitung);
  EXPECT_EQ(newspaper->m_Typ, u'Z');
  EXPECT_TRUE(newspaper->m_PreisInfo.IsEmpty());
  EXPECT_EQ(Granted(newspaper->m_Mutationen), (std::vector<int>{0}));
  wire::_CBerechtigungenZtg other{}, mine{};
  other.Text = const_cast<char16_t*>(u"SZ");
  mine.Text = const_cast<char16_t*>(u"FAZ");
  other.pNext = &mine;
  EXPECT_TRUE(newspaper->InitZeitung(nullptr, &other));
  EXPECT_EQ(newspaper->m_Berechtigt, 1);
  EXPECT_EQ(Granted(newspaper->m_Ressorts), (std::vector<int>{1}));
  EXPECT_EQ(Granted(newspaper->m_Mutationen), (std::vector<int>{1}));
  EXPECT_FALSE(CQuelle::Make()->InitZeitung(nullptr, &other));

  wire::_CQuellenLOV companyEntry{};
  companyEntry.Kuerzel = const_cast<char16_t*>(u"HR");
  Source company = CQuelle::Make();
  company->InitFirma(&companyEntry, nullptr);
  EXPECT_EQ(company->m_Typ, u'Q');
  wire::_CBerechtigungenFa companyRight{};
  companyRight.Text = const_cast<char16_t*>(u"HR");
  EXPECT_TRUE(company->InitFirma(nullptr, &companyRight));
  EXPECT_EQ(company->m_Berechtigt, 1);

  wire::_CTextList dbs{};
  dbs.Text = const_cast<char16_t*>(u"KON");
  wire::_CQuellenLOVTermin eventEntry{};
  eventEntry.Kuerzel = const_cast<char16_t*>(u"TER");
  eventEntry.Datenbanken = &dbs;
  wire::_CRessortLOVTermin department{};
  department.Code = const_cast<char16_t*>(u"KON");
  department.Name = const_cast<char16_t*>(u"Konzerte");
  department.Order = -4;
  Source event = CQuelle::Make();
  event->InitTermin(&eventEntry, &department, nullptr);
  ASSERT_EQ(event->m_Ressorts.size(), 1u);
  EXPECT_EQ(event->m_Ressorts[0]->m_Name, u"Konzerte");
  EXPECT_EQ(event->m_Ressorts[0]->m_Prioritaet, -4);
  wire::_CTextList right{};
  right.Text = const_cast<char16_t*>(u"TER");
  EXPECT_TRUE(event->InitTermin(nullptr, nullptr, &right));
  EXPECT_EQ(event->m_Berechtigt, 1);
  // Event-calendar categories are permitted from the start.
  Source region = CQuelle::Make();
  region->InitTerminKategorie(u"BY", u"Bayern", u'R');
  EXPECT_EQ(region->m_Berechtigt, 1);
  EXPECT_EQ(region->m_Hidden, 0);
}

TEST(QuelleTest, AvailabilityZeroMeansOpen) {
  Source source = CQuelle::Make();
  source->SetVerfuegbarkeit(u"0", u"20241231", 42);
  EXPECT_TRUE(source->m_VerfuegbarkeitFrom.IsEmpty());
  EXPECT_EQ(source->m_VerfuegbarkeitTo, u"20241231");
  EXPECT_EQ(source->m_VerfuegbarkeitNr, 42);
}

TEST(QuelleTest, StoredSourcesComeBackWithoutTheirRights) {
  Source source = CQuelle::Make();
  source->InitAgentur(Agency(u"DPA"));
  source->m_Typ = 0x0144;  // a category letter above 255 survives whole
  source->m_Icon = u"/icons/dpa.png";
  source->m_Zusatzinfo = u"Zusatz";
  source->SetVerfuegbarkeit(u"20200101", u"0", 7);
  source->m_Mutationen.push_back(CDBEntry::Make(u"M", u"Mut", 0, 1));
  source->m_Berechtigt = 1;
  source->m_AnhBerechtigungen.clear();
  auto stream = NewStream();
  ASSERT_EQ(source->Save(stream, TRUE), S_OK);
  stream->Rewind();
  Source loaded = CQuelle::Make();
  ASSERT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_Kuerzel, u"DPA");
  EXPECT_EQ(loaded->m_QuellenTyp, QTAgentur);
  EXPECT_EQ(loaded->m_Titelanzeige, u"AG");
  EXPECT_EQ(loaded->m_Zusatzinfo, u"Zusatz");
  EXPECT_EQ(loaded->m_Typ, 0x0144);
  char typ = 0;
  loaded->get_m_Typ(&typ);
  EXPECT_EQ(typ, 0x44);
  EXPECT_EQ(loaded->m_Medium, Multimedia);
  EXPECT_EQ(loaded->m_VerfuegbarkeitFrom, u"20200101");
  EXPECT_EQ(loaded->m_VerfuegbarkeitNr, 7);
  EXPECT_EQ(loaded->m_Icon, u"/icons/dpa.png");
  EXPECT_EQ(Keys(loaded->m_Ressorts), Keys(source->m_Ressorts));
  EXPECT_EQ(Keys(loaded->m_MetaRessorts), Keys(source->m_MetaRessorts));
  EXPECT_EQ(Keys(loaded->m_ServiceMeldungRessorts), Keys(source->m_ServiceMeldungRessorts));
  EXPECT_EQ(Keys(loaded->m_Mutationen), (std::vector<CString>{u"M"}));
  EXPECT_EQ(loaded->m_Berechtigt, 0);
  EXPECT_EQ(loaded->m_AnhBerechtigungen.size(), 1u);
}

TEST(QuelleTest, AStoredSourceIsByteExact) {
  Source source = CQuelle::Make();
  source->m_QuellenTyp = QTAgentur;
  source->m_Kuerzel = u"A";
  source->m_Name = u"N";
  source->m_Hidden = 0;
  source->m_Typ = u'D';
  auto stream = NewStream();
  ASSERT_EQ(source->Save(stream, TRUE), S_OK);
  EXPECT_EQ(stream->Hex(),
            "34 6F EB 37 BF B3 75 4E AB 34 66 43 A1 02 A0 C1 "  // IZavQuelle
            "01 00 00 00 41 00 00 00 00 00 00 00 00 00 "       // Kuerzel, QTAgentur, no display title
            "01 00 00 00 4E 00 00 00 00 00 00 00 00 00 "       // name, no further text, not hidden
            "44 00 54 00 00 00 "                               // type letter, medium text
            "00 00 00 00 00 00 00 00 00 00 00 00 "             // open availability, its number
            "00 00 00 00 00 00 00 00 00 00 00 00 "             // icon, price, description
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"); // four empty entry lists
}

TEST(QuelleTest, AStoredSourceCutShortKeepsWhatWasRead) {
  Source source = CQuelle::Make();
  source->InitAgentur(Agency(u"DPA"));
  auto stream = NewStream();
  source->Save(stream, TRUE);
  stream->bytes.resize(16 + 4 + 6 + 4 + 4 + 2);  // into the display title
  stream->Rewind();
  Source loaded = CQuelle::Make();
  loaded->m_Name = u"kept";
  EXPECT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_Kuerzel, u"DPA");
  EXPECT_EQ(loaded->m_Titelanzeige, u"A");
  EXPECT_EQ(loaded->m_Name, u"kept");
}

} // namespace
