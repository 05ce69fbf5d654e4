// Object records and object lists on streams and in files: the identifier
// frame, the failure table of the list reader, time stamps and nesting bounds.
#include "TestStream.h"
#include "middleware/expert/ExpertenTyp.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/sources/Thema.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using persisttest::NewStream;

using Times = CPersistVector<CSuchzeit>;

// Only the year varies between the records. The tests below rely on equally long records when they
// divide a saved list by its number of elements.
CComPtr<CComObject<CSuchzeit>> Time(LONG year) {
  CComPtr<CComObject<CSuchzeit>> time;
  zav::com::MakeObject(time);
  time->Init(year, 1, 2, 3, 4);
  return time;
}

Times ThreeTimes() {
  Times times;
  for (LONG year : {2001, 2002, 2003}) times.push_back(Time(year));
  return times;
}

// The result is the plain list form: a four-byte count, then the records one after another. Tests
// cut or alter these bytes to build broken input.
std::vector<BYTE> Saved(Times& times) {
  auto stream = NewStream();
  EXPECT_EQ(times.Save(stream), S_OK);
  return stream->bytes;
}

// Every persistable class frames its record with its interface identifier.
TEST(PersistStreamTest, RecordsStartWithTheInterfaceIdentifier) {
  struct Case {
    HRESULT (*save)(IStream*);
    GUID expectedId;
    const char* bytes;
  };
  auto save = [](auto* object, IStream* s) { return object->Save(s, TRUE); };
  // The tag carries the class only as a type, so the inner lambda captures nothing and the unary
  // plus can turn it into the plain function pointer that Case stores.
  auto make = [&](auto tag) {
    return +[](IStream* s) {
      CComPtr<CComObject<typename decltype(tag)::type>> object;
      zav::com::MakeObject(object);
      return object->Save(s, TRUE);
    };
  };
  (void)save;
  const Case cases[] = {
      {make(std::type_identity<CDBEntry>{}), iid_of<IZavDBEntry>(), "0F 3F 45 77 4A 29 45 41 A1 9D E0 0C 3C 4C D3 BD"},
      {make(std::type_identity<CExpertenTyp>{}), iid_of<IZavExpertenTyp>(),
       "72 F7 A6 6C CD 4A 47 46 90 B9 82 17 76 34 0F E8"},
      {make(std::type_identity<CQuelle>{}), iid_of<IZavQuelle>(), "34 6F EB 37 BF B3 75 4E AB 34 66 43 A1 02 A0 C1"},
      {make(std::type_identity<CSuchzeit>{}), iid_of<IZavSuchzeit>(), "57 9C 3F 08 21 C3 BD 42 A2 68 97 D3 E8 DA 2E C1"},
      {make(std::type_identity<CThema>{}), iid_of<IZavThema>(), "21 DB AE E5 95 B9 6A 42 8D 0F 57 F8 6E 59 AA 61"},
  };
  for (const Case& c : cases) {
    auto stream = NewStream();
    ASSERT_EQ(c.save(stream), S_OK);
    // Sixteen identifier bytes print as 32 digits and 15 blanks, which makes 47 characters.
    EXPECT_EQ(stream->Hex().substr(0, 47), c.bytes);
  }
}

TEST(PersistStreamTest, BaseOperationsAnswerAsFixed) {
  CComPtr<CComObject<CQuelle>> source;
  zav::com::MakeObject(source);
  CLSID id{};
  EXPECT_EQ(source->GetClassID(&id), S_OK);
  EXPECT_EQ(id, iid_of<IZavQuelle>());
  EXPECT_EQ(source->IsDirty(), S_OK);
  ULARGE_INTEGER size{};
  EXPECT_EQ(source->GetSizeMax(&size), E_NOTIMPL);
  EXPECT_EQ(source->Load(nullptr), E_POINTER);
  EXPECT_EQ(source->GetClassID(nullptr), E_POINTER);
}

// The header is checked before any field is read, so a refused record leaves the object as it was.
// An all-zero identifier answers E_POINTER, while a foreign or a cut one answers -1613.
TEST(PersistStreamTest, RecordHeadersOfAnotherKindAreRefused) {
  CComPtr<CComObject<CSuchzeit>> time = Time(2020);
  auto zero = NewStream(std::vector<BYTE>(20, 0));
  EXPECT_EQ(time->Load(zero), E_POINTER);
  auto other = NewStream();
  CComPtr<CComObject<CQuelle>> source;
  zav::com::MakeObject(source);
  source->Save(other, TRUE);
  other->Rewind();
  EXPECT_EQ(time->Load(other), -1613);
  // These three bytes do match the start of this class's own identifier; the refusal comes from
  // the missing rest.
  auto shortHeader = NewStream({0x57, 0x9C, 0x3F});
  EXPECT_EQ(time->Load(shortHeader), -1613);
  LONG year = 0;
  time->get_m_Jahr(&year);
  EXPECT_EQ(year, 2020);  // nothing was read into it
}

TEST(PersistVectorTest, EmptyListIsFourZeroBytes) {
  Times empty;
  auto stream = NewStream();
  EXPECT_EQ(empty.Save(stream), S_OK);
  EXPECT_EQ(stream->Hex(), "00 00 00 00");
  stream->Rewind();
  EXPECT_EQ(empty.Load(stream), S_OK);
  EXPECT_TRUE(empty.empty());
}

// Load adds to the vector instead of replacing its content. The entry of 1999 stays at index 0, so
// the last loaded year, 2003, is at index 3. A caller that wants only the stream's elements has to
// clear the vector first.
TEST(PersistVectorTest, LoadAppendsAfterWhatTheVectorHolds) {
  Times three = ThreeTimes();
  Times loaded;
  loaded.push_back(Time(1999));
  auto stream = NewStream(Saved(three));
  ASSERT_EQ(loaded.Load(stream), S_OK);
  ASSERT_EQ(loaded.size(), 4u);
  LONG year = 0;
  loaded[3]->get_m_Jahr(&year);
  EXPECT_EQ(year, 2003);
}

// The reader's failure table: where the third record ends decides.
TEST(PersistVectorTest, ListsThatEndEarlyKeepOrDropTheirElements) {
  Times three = ThreeTimes();
  const std::vector<BYTE> whole = Saved(three);
  // The four bytes taken off are the list's count; the rest divides evenly among the three
  // records.
  const std::size_t record = (whole.size() - 4) / 3;
  struct Case {
    const char* what;
    std::size_t keep;  // bytes of the whole list kept
    HRESULT result;
    std::size_t elements;
  };
  // An identifier takes 16 bytes, so 18 bytes into the third record is two bytes into its data,
  // and 7 bytes is still inside its identifier. Only the cut within the data counts as a normal
  // end of the list.
  const Case cases[] = {
      {"third record cut inside its data: the end of the data", 4 + 2 * record + 18, S_OK, 2},
      {"stream ends after the second record: no identifier", 4 + 2 * record, E_FAIL, 0},
      {"third identifier cut", 4 + 2 * record + 7, E_FAIL, 0},
  };
  for (const Case& c : cases) {
    Times loaded;
    loaded.push_back(Time(1999));
    auto stream = NewStream(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep)));
    EXPECT_EQ(loaded.Load(stream), c.result) << c.what;
    // On success the entry of 1999 is still there, giving 2 + 1 = 3 elements. On failure the
    // vector is emptied, including the entry it held before the call.
    EXPECT_EQ(loaded.size(), c.result == S_OK ? c.elements + 1 : 0u) << c.what;
  }
}

TEST(PersistVectorTest, ARecordOfAnotherKindEmptiesTheWholeVector) {
  Times three = ThreeTimes();
  std::vector<BYTE> bytes = Saved(three);
  const std::size_t record = (bytes.size() - 4) / 3;
  // Offset 4 + record skips the count and the whole first record, so the first record is still
  // good when the reader meets the altered identifier. It is dropped all the same, together with
  // the entry of 1999.
  bytes[4 + record] ^= 0xFF;  // second identifier
  Times loaded;
  loaded.push_back(Time(1999));
  auto stream = NewStream(bytes);
  EXPECT_EQ(loaded.Load(stream), E_FAIL);
  EXPECT_TRUE(loaded.empty());
}

TEST(PersistVectorTest, TimestampsFrameTheListAndFailWithTheirTexts) {
  Times three = ThreeTimes();
  auto stream = NewStream();
  const LONG stamp = 0x01020304;
  three.SaveWithTimestamp(stream, &stamp);
  // The stamp is stored low byte first, ahead of the list; four bytes print as 11 characters.
  EXPECT_EQ(stream->Hex().substr(0, 11), "04 03 02 01");
  stream->Rewind();
  Times loaded;
  LONG read = 0;
  loaded.LoadWithTimestamp(stream, &read);
  EXPECT_EQ(read, stamp);
  EXPECT_EQ(loaded.size(), 3u);

  // With a null stamp nothing is written in its place, and the stream starts directly with the
  // count of 3.
  auto noStamp = NewStream();
  three.SaveWithTimestamp(noStamp, nullptr);
  EXPECT_EQ(noStamp->Hex().substr(0, 11), "03 00 00 00");

  // The stamp here is 9 and the count 0. The caller gets 0 and not 9, so a stamp is reported only
  // along with elements.
  auto emptyList = NewStream({9, 0, 0, 0, 0, 0, 0, 0});
  read = -1;
  loaded.LoadWithTimestamp(emptyList, &read);
  EXPECT_EQ(read, 0);  // an empty list carries no stamp

  // The exception texts are part of the expected behaviour. They are the only thing here that
  // tells a failure of the stamp from a failure of the list.
  auto expectThrow = [](auto&& body, const char* text) {
    try {
      body();
      ADD_FAILURE() << "no exception for " << text;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), text);
    }
  };
  auto cut = NewStream({1, 2});
  // The 5 is a marker: reading 0 afterwards shows that a failed load resets the caller's stamp and
  // does not leave it untouched.
  read = 5;
  expectThrow([&] { loaded.LoadWithTimestamp(cut, &read); }, "Fehler beim Laden des Timestamps");
  EXPECT_EQ(read, 0);
  // The stamp of 1 is complete, but the list promises one record and holds a single byte of its
  // identifier. The stamp already read is therefore withdrawn again, and the three elements from
  // the earlier load are gone.
  auto badList = NewStream({1, 0, 0, 0, 1, 0, 0, 0, 0xAA});
  read = 5;
  expectThrow([&] { loaded.LoadWithTimestamp(badList, &read); }, "Fehler beim Laden der Werte");
  EXPECT_EQ(read, 0);
  EXPECT_TRUE(loaded.empty());
  auto full = NewStream();
  // Two bytes are too few for the stamp, so the first write fails.
  full->writeLimit = 2;
  expectThrow([&] { three.SaveWithTimestamp(full, &stamp); }, "Fehler beim Speichern des Timestamps");
  full = NewStream();
  // Ten bytes take the stamp and the count, eight together, but not the 16-byte identifier of the
  // first record. The failure thus falls into the list.
  full->writeLimit = 10;
  expectThrow([&] { three.SaveWithTimestamp(full, &stamp); }, "Fehler beim Speichern der Werte");
}

TEST(PersistVectorTest, FilesAreWrittenFromTheirStartAndReadByTheirCount) {
  zavtest::TempHome home;
  const std::string path = (home.TempDir() / "list.bin").string();
  Times three = ThreeTimes();
  Times loaded;
  EXPECT_EQ(loaded.LoadFromFile(path), -2);
  EXPECT_EQ(three.SaveToFile(path, false), -2);  // without create a missing file cannot be written
  ASSERT_EQ(three.SaveToFile(path, true), S_OK);
  Times one;
  one.push_back(Time(1990));
  ASSERT_EQ(one.SaveToFile(path, false), S_OK);
  // Saving one record over three does not shorten the file, which keeps its four count bytes and
  // the length of three records. Loading still yields one element, because the count at the start
  // decides how many records are read.
  EXPECT_EQ(std::filesystem::file_size(path), 4 + 3 * ((Saved(three).size() - 4) / 3));  // old bytes stay behind
  ASSERT_EQ(loaded.LoadFromFile(path), S_OK);
  ASSERT_EQ(loaded.size(), 1u);
  // The length of 11 is given because the text contains zero bytes, which would otherwise end it
  // early. The count promises one record, and the seven bytes after it cannot fill an identifier.
  zavtest::WriteFile(path, std::string("\x01\x00\x00\x00garbage", 11));
  loaded.clear();
  EXPECT_EQ(loaded.LoadFromFile(path), E_FAIL);
}

// Database entries nest in each other; a stream that nests them without end is refused.
TEST(PersistVectorTest, NestingIsBounded) {
  // Builds a chain in which each entry holds the next as its only value. The root counts as the
  // first level, so depth 1 is a root without values.
  auto nested = [](int depth) {
    CComPtr<CComObject<CDBEntry>> root = CDBEntry::Make(u"0", u"0", 0, 1);
    CDBEntry* at = root;
    for (int i = 1; i < depth; ++i) {
      auto value = CDBEntry::Make(u"v", u"v", 0, 1);
      // The plain pointer is taken before the move, which empties value. It stays valid because
      // the chain below root owns the entry.
      CDBEntry* next = value;
      at->m_Wert.push_back(std::move(value));
      at = next;
    }
    auto stream = NewStream();
    root->Save(stream, TRUE);
    stream->Rewind();
    return stream;
  };
  CComPtr<CComObject<CDBEntry>> shallow = CDBEntry::Make(u"", u"", 0, 1);
  EXPECT_EQ(shallow->Load(nested(zavnet::persist::kMaxRecordDepth)), S_OK);
  CDBEntry::Values list;
  auto deep = nested(zavnet::persist::kMaxRecordDepth + 1);
  // The list reader expects a count before the records, so a count of 1 is put in front of the
  // single nested record.
  auto framed = NewStream({1, 0, 0, 0});
  framed->bytes.insert(framed->bytes.end(), deep->bytes.begin(), deep->bytes.end());
  EXPECT_EQ(list.Load(framed), S_OK);
  ASSERT_EQ(list.size(), 1u);
  // The level below the bound fails to load, so the entry above it ends with no values.
  const CDBEntry* at = list[0];
  // The chain is walked down its first values, counting list[0] as level 1. Fewer levels than were
  // written must come back, even though the load itself reported success.
  int levels = 1;
  while (!at->m_Wert.empty()) {
    at = at->m_Wert[0];
    ++levels;
  }
  EXPECT_LT(levels, zavnet::persist::kMaxRecordDepth + 1);
}

TEST(PersistIOTest, AHostileTextCountCostsNoMoreThanTheData) {
  // Count 0x00FFFFFF units, followed by two units only.
  auto stream = NewStream({0xFF, 0xFF, 0xFF, 0x00, 'a', 0, 'b', 0});
  // A count larger than the data is no error: the text becomes the two units that are there. The
  // largest possible count is refused instead, and then the old text stays.
  CString text = u"old";
  EXPECT_EQ(zavnet::persist::ReadText(stream, text), S_OK);
  EXPECT_EQ(text, u"ab");
  auto tooLong = NewStream({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0});
  text = u"old";
  EXPECT_EQ(zavnet::persist::ReadText(tooLong, text), E_FAIL);
  EXPECT_EQ(text, u"old");
}

} // namespace
