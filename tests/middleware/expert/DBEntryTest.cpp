// Database entries and expert types: their records, value order, merges,
// the value tree sent to the server and the index rules of the properties.
#include "../persist/TestStream.h"
#include "middleware/expert/ExpertenTyp.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using persisttest::NewStream;
namespace wire = zav::wire;
using Entry = CComPtr<CComObject<CDBEntry>>;

std::vector<CString> Names(const CDBEntry::Values& values) {
  std::vector<CString> names;
  for (const auto& v : values) names.push_back(v->m_Name);
  return names;
}

TEST(DBEntryTest, ANewFieldRoundTripsExceptOperatorAndPermission) {
  Entry field = CDBEntry::Make(u"RESSORT", u"Ressort", 20, 1);
  field->m_GroupText = u"T";
  field->m_Value = u"v";
  field->m_Anzahl = 12;
  field->m_Numerisch = 1;
  field->m_ValuesOnServer = true;
  field->m_Reserved = 0;
  field->m_Typ = {3, -4};
  auto stream = NewStream();
  ASSERT_EQ(field->Save(stream, TRUE), S_OK);
  stream->Rewind();
  Entry loaded = CDBEntry::Make(u"", u"", 0, 0);
  loaded->m_Operator = u"=";
  ASSERT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_GroupText, u"T");
  EXPECT_EQ(loaded->m_Kuerzel, u"RESSORT");
  EXPECT_EQ(loaded->m_Value, u"v");
  EXPECT_EQ(loaded->m_Name, u"Ressort");
  EXPECT_EQ(loaded->m_Prioritaet, 20);
  EXPECT_EQ(loaded->m_Anzahl, 12);
  EXPECT_EQ(loaded->m_Numerisch, 1);
  EXPECT_TRUE(loaded->m_ValuesOnServer);
  EXPECT_FALSE(loaded->m_ValuesLoaded);
  EXPECT_EQ(loaded->m_Typ, (std::vector<LONG>{3, -4}));
  EXPECT_EQ(loaded->m_Operator, u"=");  // not stored
  EXPECT_EQ(loaded->m_Berechtigt, 0);   // not stored
}

TEST(DBEntryTest, RecordsAreByteExact) {
  Entry empty = CDBEntry::Make(u"", u"", 0, 1);
  auto stream = NewStream();
  ASSERT_EQ(empty->Save(stream, TRUE), S_OK);
  // Four empty texts, priority 0, count -1, not numeric, flag, reserved, flag, no values, no types.
  EXPECT_EQ(stream->Hex().substr(48),
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00");
  // Two values each with one value: four records, depth first.
  Entry field = CDBEntry::Make(u"F", u"F", 0, 1);
  for (const char16_t* name : {u"a", u"b"}) {
    Entry value = CDBEntry::Make(name, name, 0, 1);
    value->m_Wert.push_back(CDBEntry::Make(u"n", u"n", 0, 1));
    field->m_Wert.push_back(value);
  }
  auto nested = NewStream();
  field->Save(nested, TRUE);
  std::size_t headers = 0;
  const std::string hex = nested->Hex();
  for (std::size_t at = hex.find("0F 3F 45 77"); at != std::string::npos; at = hex.find("0F 3F 45 77", at + 1)) ++headers;
  EXPECT_EQ(headers, 5u);
}

TEST(DBEntryTest, FailedReadsEndTheRecordQuietly) {
  Entry field = CDBEntry::Make(u"KEY", u"Name", 5, 1);
  field->m_Typ = {1, 2, 3};
  auto stream = NewStream();
  field->Save(stream, TRUE);
  stream->bytes.resize(stream->bytes.size() - 4);  // the last type number is cut
  stream->Rewind();
  Entry loaded = CDBEntry::Make(u"", u"", 0, 1);
  EXPECT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_Typ, (std::vector<LONG>{1, 2}));
  auto full = NewStream();
  full->writeLimit = 30;
  EXPECT_EQ(field->Save(full, TRUE), S_OK);  // write failures are not reported either
  EXPECT_EQ(field->PersistData(nullptr, 1), E_POINTER);
}

TEST(DBEntryTest, ValuesAreInsertedInCollationOrderKeepingArrivals) {
  std::setlocale(LC_COLLATE, "C");
  Entry field = CDBEntry::Make(u"ORT", u"Ort", 0, 1);
  std::vector<wire::_CDatenbankWerte> records(4);
  const char16_t* names[] = {u"Bern", u"Chur", u"Aarau", u"Bern"};
  const char16_t* keys[] = {u"1", u"2", u"3", u"4"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].Text1 = const_cast<char16_t*>(keys[i]);
    records[i].Text2 = const_cast<char16_t*>(names[i]);
    records[i].pNext = i + 1 < records.size() ? &records[i + 1] : nullptr;
  }
  EXPECT_FALSE(field->LoadValues(nullptr));
  ASSERT_TRUE(field->LoadValues(&records[0]));
  EXPECT_EQ(Names(field->m_Wert), (std::vector<CString>{u"Aarau", u"Bern", u"Bern", u"Chur"}));
  EXPECT_EQ(field->m_Wert[1]->m_Kuerzel, u"1");
  EXPECT_EQ(field->m_Wert[2]->m_Kuerzel, u"4");
  EXPECT_TRUE(field->m_ValuesLoaded);
}

TEST(DBEntryTest, MergedFieldValuesUpdateCountsAndAppendNewNames) {
  Entry field = CDBEntry::Make(u"ORT", u"Ort", 0, 1);
  field->m_Wert.push_back(CDBEntry::Make(u"b", u"Bern", 0, 1));
  field->m_Wert.push_back(CDBEntry::Make(u"z", u"Zug", 0, 1));
  wire::_CDatenbankWerteAnzahl added{}, known{};
  known.Text1 = const_cast<char16_t*>(u"Zug");
  known.Text3 = const_cast<char16_t*>(u"Zug");
  known.Anzahl = 7;
  known.pNext = &added;
  added.Text1 = const_cast<char16_t*>(u"Aarau");
  added.Text2 = const_cast<char16_t*>(u"=");
  added.Text3 = const_cast<char16_t*>(u"Aarau");
  added.Anzahl = 3;
  field->MergeFieldValues(&known);
  EXPECT_EQ(Names(field->m_Wert), (std::vector<CString>{u"Bern", u"Zug", u"Aarau"}));
  EXPECT_EQ(field->m_Wert[1]->m_Anzahl, 7);
  EXPECT_EQ(field->m_Wert[2]->m_Value, u"Aarau");
  EXPECT_EQ(field->m_Wert[2]->m_Operator, u"=");
  EXPECT_EQ(field->m_Wert[2]->m_Anzahl, 3);
  EXPECT_TRUE(field->m_ValuesLoaded);
}

TEST(DBEntryTest, ValuesGoToTheWireAsARunWithTheirNestedValues) {
  Entry field = CDBEntry::Make(u"F", u"F", 0, 1);
  Entry a = CDBEntry::Make(u"ka", u"a", 0, 1);
  a->m_Wert.push_back(CDBEntry::Make(u"ka1", u"a1", 0, 1));
  field->m_Wert.push_back(a);
  field->m_Wert.push_back(CDBEntry::Make(u"kb", u"b", 0, 1));
  std::vector<CDBEntry::WireValueNode> level(2);
  level[0].element.Text2 = u"first";
  level[1].element.Text2 = u"last";
  field->ValuesToWire(level, 1, true);
  ASSERT_EQ(level.size(), 4u);
  EXPECT_EQ(level[1].element.Text2, u"a");
  EXPECT_EQ(level[1].element.Text1, u"ka");
  ASSERT_EQ(level[1].children.size(), 1u);
  EXPECT_EQ(level[1].children[0].element.Text2, u"a1");
  EXPECT_EQ(level[2].element.Text2, u"b");
  EXPECT_EQ(level[3].element.Text2, u"last");
  field->ValuesToWire(level, 99, true);  // past the end: at the end of the level
  EXPECT_EQ(level[4].element.Text2, u"a");
}

TEST(DBEntryTest, PropertiesCheckPointersAndIndexes) {
  Entry field = CDBEntry::Make(u"F", u"F", 0, 1);
  field->m_Typ = {1, 2};
  field->m_Wert.push_back(CDBEntry::Make(u"a", u"a", 0, 1));
  field->m_Wert.push_back(CDBEntry::Make(u"b", u"b", 0, 1));
  LONG type = 99;
  EXPECT_EQ(field->get_m_Typ(2, &type), E_INVALIDARG);
  EXPECT_EQ(type, 0);
  CComPtr<IZavDBEntry> value;
  EXPECT_EQ(field->get_m_Wert(2, &value), E_FAIL);
  EXPECT_EQ(field->get_m_Wert(-1, &value), E_FAIL);
  EXPECT_EQ(field->get_m_Wert(1, &value), S_OK);
  EXPECT_EQ(field->get_m_Name(nullptr), E_POINTER);
  EXPECT_EQ(field->get_m_Berechtigt(nullptr), E_POINTER);
}

TEST(ExpertenTypTest, TextsAreSortedAfterReadingAndFieldsErasedWithTheirValues) {
  CComPtr<CComObject<CExpertenTyp>> type;
  zav::com::MakeObject(type);
  type->m_Name = u"X";
  type->m_Texts = {u"B", u"A"};
  auto stream = NewStream();
  ASSERT_EQ(type->Save(stream, TRUE), S_OK);
  stream->Rewind();
  CComPtr<CComObject<CExpertenTyp>> loaded;
  zav::com::MakeObject(loaded);
  ASSERT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_Name, u"X");
  EXPECT_TRUE(loaded->m_DBFeld.empty());
  EXPECT_EQ(loaded->m_Texts, (std::vector<CString>{u"A", u"B"}));

  Entry f1 = CDBEntry::Make(u"F1", u"F1", 0, 1);
  f1->m_Wert.push_back(CDBEntry::Make(u"v", u"v", 0, 1));
  type->m_DBFeld.push_back(f1);
  type->m_DBFeld.push_back(CDBEntry::Make(u"F2", u"F2", 0, 1));
  EXPECT_EQ(type->EraseDBFeld(-1), E_FAIL);
  EXPECT_EQ(type->EraseDBFeld(2), E_FAIL);
  EXPECT_EQ(f1->m_Wert.size(), 1u);
  EXPECT_EQ(type->EraseDBFeld(0), S_OK);
  CComPtr<IZavDBEntry> first;
  ASSERT_EQ(type->get_m_DBFeld(0, &first), S_OK);
  EXPECT_EQ(static_cast<CDBEntry*>(first.p)->m_Kuerzel, u"F2");
  LONG values = 9;
  f1->get_m_NrOfWerte(&values);
  EXPECT_EQ(values, 0);
}

TEST(ExpertenTypTest, ACutTextListKeepsItsTextsUnsorted) {
  CComPtr<CComObject<CExpertenTyp>> type;
  zav::com::MakeObject(type);
  type->m_Texts = {u"C", u"B", u"A"};
  auto stream = NewStream();
  type->Save(stream, TRUE);
  stream->bytes.resize(stream->bytes.size() - 6);  // the last text is cut
  stream->Rewind();
  CComPtr<CComObject<CExpertenTyp>> loaded;
  zav::com::MakeObject(loaded);
  EXPECT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(loaded->m_Texts, (std::vector<CString>{u"C", u"B"}));
}

TEST(ExpertValueTest, ReportsWhatItWasGiven) {
  CComPtr<CComObject<CExpertValue>> value;
  zav::com::MakeObject(value);
  LONG fuzzy = 9;
  value->get_m_Fuzzy(&fuzzy);
  EXPECT_EQ(fuzzy, 0);
  value->Set(u"TITEL", u"=", u"Wahl", 2);
  CComBSTR field;
  value->get_m_Fieldname(&field);
  EXPECT_EQ(field.view(), u"TITEL");
  EXPECT_EQ(value->get_m_Value(nullptr), E_POINTER);
}

} // namespace
