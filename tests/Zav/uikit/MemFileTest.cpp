// The memory file: growth in steps, reads and seeks, and its file name.
#include "uikit/MemFile.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(MemFileTest, WritesGrowInStepsAndReadBackWhatWasWritten) {
  CMemFileEx file;
  std::vector<std::uint8_t> data(2500);
  // The bytes wrap to 0 after 255, so the pattern repeats every 256.
  std::iota(data.begin(), data.end(), std::uint8_t{0});
  file.Write(data.data(), 1000);
  // The buffer grows in steps of 1024: 1000 bytes need one step, and the 2500 after the next write
  // need three, 3072.
  EXPECT_EQ(file.GetBufferSize(), 1024u);
  file.Write(data.data() + 1000, 1500);
  EXPECT_EQ(file.GetBufferSize(), 3072u);
  EXPECT_EQ(file.GetLength(), 2500u);
  file.SeekToBegin();
  std::vector<std::uint8_t> back(3000);
  EXPECT_EQ(file.Read(back.data(), 3000), 2500u); // stops at the end
  back.resize(2500);
  EXPECT_EQ(back, data);
  EXPECT_EQ(file.Read(back.data(), 1), 0u);
}

TEST(MemFileTest, SeeksAreCheckedAndAGapBeyondTheEndReadsAsZeros) {
  CMemFile file(16);
  const char abc[] = {'a', 'b', 'c'};
  file.Write(abc, 3);
  // From position 3, four back would be -1.
  EXPECT_THROW(file.Seek(-4, CMemFile::current), CFileException);
  EXPECT_EQ(file.GetPosition(), 3u); // a refused seek moves nothing
  // Two past the end at 3 is position 5. The byte written there makes the length 6 and leaves 3
  // and 4 as the gap.
  file.Seek(2, CMemFile::end);
  file.Write(abc, 1);
  EXPECT_EQ(file.GetLength(), 6u);
  char all[6] = {};
  file.SeekToBegin();
  ASSERT_EQ(file.Read(all, 6), 6u);
  EXPECT_EQ(std::vector<char>(all, all + 6), (std::vector<char>{'a', 'b', 'c', 0, 0, 'a'}));
  file.SetLength(2);
  // The position was 6 after the read; shortening the file pulls it back to the new end.
  EXPECT_EQ(file.GetPosition(), 2u);
  EXPECT_EQ(file.Detach(), (std::vector<std::uint8_t>{'a', 'b'}));
  // Detach hands over the bytes and leaves the file empty.
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFileTest, ANullPathIsRefusedAndKeepsTheName) {
  CMemFileEx file;
  file.SetFilePath(u"Verlauf 1");
  EXPECT_THROW(file.SetFilePath(nullptr), CInvalidArgException);
  EXPECT_EQ(file.GetFilePath(), CString(u"Verlauf 1"));
}

} // namespace
