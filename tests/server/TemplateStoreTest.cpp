// The users' search templates in the store: records kept as bytes and read
// back (damaged bytes refused), entries by user, product and name, the
// default mark, and the synonyms of the query expansion.
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using namespace zav::server;
using zav::wire::_CSuchvorlageCrossRe;
using zav::wire::_CTextList;

// The record structs hold their texts as non-const pointers, so literals need this cast. Nothing
// may write through the result, as changing a string literal is undefined behaviour.
char16_t* W(const char16_t* text) { return const_cast<char16_t*>(text); }

TEST(RecordBlobTest, RecordsComeBackWholeAndDamageIsFound) {
  // The chain is linked back to front because first needs the address of second. Both nodes must
  // stay alive while RecordToBlob follows the pointers.
  _CTextList second{W(u"FAZ"), nullptr};
  _CTextList first{W(u"SZ"), &second};
  _CSuchvorlageCrossRe record{};
  record.Text1 = W(u"Bahn \u00FCber alles");
  record.Number1 = 0x1234;
  record.SearchTime.From = {'A', W(u"20240301"), W(u"083000")};
  record.TextList3 = &first;
  // An empty text is not the same as an absent one: Text3 must come back non-null, while
  // SearchTime.To.Date, left null here, must come back null.
  record.Text3 = W(u"");
  const std::vector<std::uint8_t> bytes = RecordToBlob(record);

  CMemPool pool;
  pool.Create(4096);
  const auto* back = RecordFromBlob<_CSuchvorlageCrossRe>(bytes, pool);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::u16string(back->Text1), u"Bahn \u00FCber alles");
  EXPECT_EQ(back->Number1, 0x1234);
  EXPECT_EQ(back->SearchTime.From.Kind, 'A');
  EXPECT_EQ(std::u16string(back->SearchTime.From.Time), u"083000");
  EXPECT_EQ(back->SearchTime.To.Date, nullptr);
  ASSERT_NE(back->TextList3, nullptr);
  ASSERT_NE(back->TextList3->pNext, nullptr);
  EXPECT_EQ(std::u16string(back->TextList3->pNext->Text), u"FAZ");
  EXPECT_EQ(back->TextList1, nullptr);
  ASSERT_NE(back->Text3, nullptr);
  // Writing the record that was read must give identical bytes, which also covers fields not
  // compared one by one, such as the date in SearchTime.From.
  EXPECT_EQ(RecordToBlob(*back), bytes);

  // Cut anywhere, lengthened, or with a text count beyond the bytes: refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_EQ(RecordFromBlob<_CSuchvorlageCrossRe>({bytes.begin(), bytes.begin() + static_cast<long>(cut)}, pool),
              nullptr)
        << cut;
  std::vector<std::uint8_t> longer = bytes;
  // A single byte left over after a whole record is enough for a refusal.
  longer.push_back(0);
  EXPECT_EQ(RecordFromBlob<_CSuchvorlageCrossRe>(longer, pool), nullptr);
  std::vector<std::uint8_t> huge = bytes;
  // The length stays that of the good record, so this refusal comes from the content and not from
  // the size.
  huge[0] = huge[1] = huge[2] = 0x7F;
  EXPECT_EQ(RecordFromBlob<_CSuchvorlageCrossRe>(huge, pool), nullptr);
  // A long chain is read without recursion.
  std::vector<_CTextList> chain(100000);
  // The last node keeps the null pNext it was initialized with, which ends the chain. The vector
  // must not grow afterwards, or the stored addresses would dangle.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i].pNext = &chain[i + 1];
  record.TextList4 = chain.data();
  CMemPool big;
  big.Create(1 << 20);
  const auto* long_ = RecordFromBlob<_CSuchvorlageCrossRe>(RecordToBlob(record), big);
  ASSERT_NE(long_, nullptr);
}

class TemplateStoreTest : public ::testing::Test {
 protected:
  // The owner is the same for each entry, so Find and Delete must name "ag-demo" to match one. The
  // body is filler that these tests do not compare.
  StoredTemplate Entry(char product, const std::string& name, bool isDefault = false) {
    StoredTemplate t;
    t.product = product;
    t.name = name;
    t.owner = "ag-demo";
    t.isDefault = isDefault;
    t.body = {1, 2, 3};
    return t;
  }
  // A star after the name shows the default mark, so one comparison checks names, order and mark
  // together.
  std::vector<std::string> Names(const std::string& user, char product) {
    std::vector<std::string> names;
    for (const StoredTemplate& t : store.List(user, product, false))
      names.push_back(t.name + (t.isDefault ? "*" : ""));
    return names;
  }
  // Must stay declared before store: members are built in this order and destroyed in reverse, so
  // the directory exists when the database opens and outlives it.
  zavtest::TempHome home;
  CTemplateStore store{(home.Root() / "store.db").string()};
};

TEST_F(TemplateStoreTest, EntriesByUserProductAndName) {
  store.Put("demo", Entry('A', "Wahl"));
  store.Put("demo", Entry('A', "Bahn", true));
  store.Put("demo", Entry('C', "Wahl"));
  // Quote, semicolon and comment dashes must be kept as plain text: the name comes back unchanged
  // and the table still answers.
  store.Put("demo", Entry('A', "Robert'); DROP TABLE tpl_templates;--"));
  store.Put("other", Entry('A', "Fremd"));
  EXPECT_EQ(Names("demo", 'A'), (std::vector<std::string>{"Bahn*", "Robert'); DROP TABLE tpl_templates;--", "Wahl"}));
  // Product 0 matches entries of each product: three under A and one under C.
  EXPECT_EQ(Names("demo", 0).size(), 4u);
  EXPECT_EQ(Names("other", 'A'), std::vector<std::string>{"Fremd"});
  // A new default takes the mark from the product's others; a replacement keeps one entry.
  store.Put("demo", Entry('A', "Wahl", true));
  EXPECT_EQ(Names("demo", 'A'), (std::vector<std::string>{"Bahn", "Robert'); DROP TABLE tpl_templates;--", "Wahl*"}));
  // The default mark moves within one product only, so the entry of the same name under C is
  // neither marked nor replaced.
  EXPECT_EQ(Names("demo", 'C'), std::vector<std::string>{"Wahl"});
  EXPECT_TRUE(store.Find("demo", 'A', false, "Wahl", "ag-demo"));
  // This flag and the owner are part of the key: changing just one of them finds nothing.
  EXPECT_FALSE(store.Find("demo", 'A', true, "Wahl", "ag-demo"));
  EXPECT_FALSE(store.Find("demo", 'A', false, "Wahl", "ag-andere"));
  EXPECT_EQ(store.Count("demo"), 4u);

  // Delete returns how many entries it removed. The A entry goes first, so product 0 then finds
  // only the one under C, and the repeat finds none.
  EXPECT_EQ(store.Delete("demo", 'A', false, "Wahl", "ag-demo"), 1);
  EXPECT_EQ(store.Delete("demo", 0, false, "Wahl", "ag-demo"), 1);
  EXPECT_EQ(store.Delete("demo", 0, false, "Wahl", "ag-demo"), 0);
  EXPECT_FALSE(store.AnyActiveAlarm("demo"));
  StoredTemplate alarm = Entry('C', "Alarm");
  alarm.alarmActive = true;
  store.Put("demo", alarm);
  EXPECT_TRUE(store.AnyActiveAlarm("demo"));
  EXPECT_FALSE(store.AnyActiveAlarm("other"));
}

TEST_F(TemplateStoreTest, SynonymsOfATerm) {
  // Nothing was put before this call, so a new store must already bring synonyms of its own.
  const auto wahl = store.Synonyms("Wahl");
  ASSERT_FALSE(wahl.empty());
  EXPECT_EQ(wahl[0].first, "Wahlen");
  EXPECT_TRUE(store.Synonyms("Unbekannt").empty());
  store.PutSynonyms("Test", {{"Probe", 5}, {"Versuch", 9}});
  // Stored as "Test" and looked up as "test": the case of the term does not matter.
  EXPECT_EQ(store.Synonyms("test"), (std::vector<std::pair<std::string, int>>{{"Probe", 5}, {"Versuch", 9}}));
}

} // namespace
