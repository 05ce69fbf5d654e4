// Single objects behind a time stamp and vectors of references.
#include "TestStream.h"
#include "middleware/persist/ComPersistence.h"
#include "middleware/sources/Thema.h"

#include <gtest/gtest.h>

namespace {

using persisttest::NewStream;
using Ref = CComPtr<CComObject<CThema>>;

// Both forms of the record are checked through the stream's length. With a stamp, a save takes the
// record's r bytes plus four; without one, it takes r. The two saves together give 2r + 4, which
// is 2 * withStamp - 4.
TEST(ComPersistenceTest, ObjectsTravelWithOrWithoutAStamp) {
  Ref topic = CThema::Make(u"ROOT");
  auto stream = NewStream();
  const LONG stamp = 7;
  zavnet::SaveComObject(stream, topic, &stamp);
  const std::size_t withStamp = stream->bytes.size();
  zavnet::SaveComObject(stream, topic, nullptr);
  EXPECT_EQ(stream->bytes.size(), 2 * withStamp - 4);
  stream->Rewind();
  Ref loaded;
  LONG read = 0;
  zavnet::LoadComObject(stream, loaded, &read);
  EXPECT_EQ(read, 7);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->m_Name, u"ROOT");
  // Nothing in the stream tells whether a stamp comes first, so the reader passes a null pointer
  // exactly where the writer did.
  zavnet::LoadComObject(stream, loaded, nullptr);
  EXPECT_EQ(loaded->m_Name, u"ROOT");
}

TEST(ComPersistenceTest, AFailedLoadLeavesTheSlotEmpty) {
  Ref old = CThema::Make(u"old");
  Ref slot = old;
  // AddRef returns the new count, so with old and slot holding the object this yields 3; the
  // Release at once takes the extra reference back.
  ULONG countBefore = old->AddRef();
  old->Release();
  auto stream = NewStream({1, 2, 3, 4, 5});
  try {
    zavnet::LoadComObject(stream, slot, nullptr);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Fehler beim Laden des COM-Objektes");
  }
  EXPECT_FALSE(slot);
  EXPECT_EQ(old->AddRef(), countBefore - 1);  // the slot's reference went before the read
  old->Release();
  // Two bytes cannot fill the four-byte stamp, so this load fails before it reaches any object.
  auto cut = NewStream({1, 2});
  LONG stamp = 0;
  EXPECT_THROW(zavnet::LoadComObject(cut, slot, &stamp), std::runtime_error);
  auto full = NewStream();
  // A limit of 0 makes the first non-empty write fail. That write is the stamp, hence the stamp's
  // text and not the object's.
  full->writeLimit = 0;
  try {
    zavnet::SaveComObject(full, old, &stamp);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Fehler beim Speichern des Timestamps");
  }
  EXPECT_THROW(zavnet::SaveComObject(full, nullptr, nullptr), std::runtime_error);
}

TEST(ComPersistenceTest, SetComVectorItemAppendsReplacesOrRefuses) {
  std::vector<Ref> vector{CThema::Make(u"a"), CThema::Make(u"b")};
  Ref c = CThema::Make(u"c");
  // Index 5 lies past the two elements, so the item goes to the next free place, index 2, and no
  // gap is filled.
  EXPECT_EQ(zavnet::SetComVectorItem(5, static_cast<CComObject<CThema>*>(c), vector), S_OK);
  ASSERT_EQ(vector.size(), 3u);
  EXPECT_EQ(vector[2]->m_Name, u"c");
  Ref d = CThema::Make(u"d");
  // This second reference keeps b alive after its place is overwritten, so its count can still be
  // read.
  Ref oldB = vector[1];
  EXPECT_EQ(zavnet::SetComVectorItem(1, static_cast<CComObject<CThema>*>(d), vector), S_OK);
  EXPECT_EQ(vector[1]->m_Name, u"d");
  EXPECT_EQ(oldB->AddRef(), 2u);  // only this test holds b now
  oldB->Release();
  EXPECT_EQ(zavnet::SetComVectorItem(-1, static_cast<CComObject<CThema>*>(d), vector), E_FAIL);
  EXPECT_EQ(vector.size(), 3u);
}

} // namespace
