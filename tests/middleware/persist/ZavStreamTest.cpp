// The file stream: its result codes, positions, copies and file helpers.
#include "middleware/persist/ZavStream.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using zavtest::ReadFile;
using zavtest::WriteFile;

// Gives each test a temporary folder and a stream object that is created but not yet opened. Tests
// name files relative to that folder through Path and Open. Since members are destroyed in reverse
// order, the stream reference is released before the folder object goes, so home has to stay
// declared first.
class ZavStreamTest : public ::testing::Test {
 protected:
  ZavStreamTest() { zav::com::MakeObject(stream); }

  std::string Path(const std::string& name) const { return (home.TempDir() / name).string(); }
  HRESULT Open(const std::string& name, LONG mode) {
    CComBSTR path(CString::FromUtf8(Path(name)).c_str());
    return stream->Open(path, mode);
  }
  // Seek takes its distance as a LARGE_INTEGER, which cannot be built from a number directly.
  static LARGE_INTEGER Move(LONGLONG by) {
    LARGE_INTEGER move;
    move.QuadPart = by;
    return move;
  }

  zavtest::TempHome home;
  CComPtr<CComObject<CStream>> stream;
};

// The same short read of 4 out of 10 bytes is an error without a count pointer and a success with
// one, since only then can the caller learn of the shortage. At the end of the file a read with a
// count still succeeds and reports 0. ShortReads counts all three cases, whatever result they
// gave.
TEST_F(ZavStreamTest, ReadResultsDependOnTheCountPointer) {
  WriteFile(Path("four"), "abcd");
  ASSERT_EQ(Open("four", kStreamModeRead), S_OK);
  char buffer[10];
  EXPECT_EQ(stream->Read(buffer, 10, nullptr), -38);  // 4 of 10 without a count
  stream->Seek(Move(0), STREAM_SEEK_SET, nullptr);
  ULONG got = 99;
  EXPECT_EQ(stream->Read(buffer, 10, &got), S_OK);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(stream->Read(buffer, 10, &got), S_OK);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(stream->ShortReads(), 3u);
}

TEST_F(ZavStreamTest, FileErrorsMapToTheirResults) {
  char byte = 0;
  EXPECT_EQ(stream->Read(&byte, 1, nullptr), E_POINTER);  // not open
  EXPECT_EQ(stream->Write(&byte, 1, nullptr), E_POINTER);
  EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), E_POINTER);
  EXPECT_EQ(Open("missing", kStreamModeRead), -2);
  // The create mode makes a missing file but not the folders leading to it, so the result is the
  // one for a missing file.
  EXPECT_EQ(Open("no/such/folder/file", kStreamModeCreate | kStreamModeWrite), -2);
  std::filesystem::create_directories(home.TempDir() / "folder");
  EXPECT_EQ(Open("folder", kStreamModeRead), -5);
  WriteFile(Path("file"), "x");
  EXPECT_EQ(Open("file/below", kStreamModeRead), -3);  // a file is no folder
  EXPECT_EQ(stream->Read(nullptr, 1, nullptr), E_POINTER);
  // Read into a file opened for writing only: the run time's error for a bad handle.
  ASSERT_EQ(Open("w", kStreamModeCreate | kStreamModeWrite), S_OK);
  // The stream is open here, so the answer is not E_POINTER as above but the result that the table
  // below gives for EBADF.
  EXPECT_EQ(stream->Read(&byte, 1, nullptr), -6);
  EXPECT_EQ(stream->Revert(), E_NOTIMPL);
}

// The causes a file operation meets here and the results the stream gives for them.
TEST(StreamFileErrorTest, CausesMapToTheWindowsNumbers) {
  // Several causes share one result, so the mapping cannot be turned back into an errno value. EIO
  // and ENOMEM have no number of their own and give E_FAIL.
  const std::pair<int, HRESULT> table[] = {
      {ENOENT, -2},  {ENOTDIR, -3}, {ENAMETOOLONG, -3}, {EMFILE, -4}, {ENFILE, -4}, {EACCES, -5},
      {EPERM, -5},   {EROFS, -5},   {EISDIR, -5},       {EBADF, -6},  {ESPIPE, -25}, {EINVAL, -25},
      {ETXTBSY, -32}, {EAGAIN, -33}, {ENOSPC, -39},     {EDQUOT, -39}, {EIO, E_FAIL}, {ENOMEM, E_FAIL},
  };
  for (auto [error, result] : table) EXPECT_EQ(StreamFileError(error), result) << error;
}

// Write mode alone keeps what it does not overwrite: "ab" over ten digits leaves "ab23456789".
// Adding the create flag empties the file first, so only "xy" remains.
TEST_F(ZavStreamTest, WritesCreateTruncateOrOverwriteByMode) {
  WriteFile(Path("f"), "0123456789");
  ASSERT_EQ(Open("f", kStreamModeWrite), S_OK);  // existing file, written over from its start
  ULONG written = 0;
  EXPECT_EQ(stream->Write("ab", 2, &written), S_OK);
  EXPECT_EQ(written, 2u);
  stream->Close();
  EXPECT_EQ(ReadFile(Path("f")), "ab23456789");
  ASSERT_EQ(Open("f", kStreamModeCreate | kStreamModeWrite), S_OK);
  stream->Write("xy", 2, nullptr);
  stream->Close();
  EXPECT_EQ(ReadFile(Path("f")), "xy");
  EXPECT_EQ(Open("new", kStreamModeWrite), -2);  // without create a missing file is an error
}

TEST_F(ZavStreamTest, SeekTakesTheLowHalfAsSignedAndReportsThePosition) {
  WriteFile(Path("f"), "0123456789");
  ASSERT_EQ(Open("f", kStreamModeRead), S_OK);
  ULARGE_INTEGER at{};
  // Three back from the end of ten bytes is position 7.
  EXPECT_EQ(stream->Seek(Move(-3), STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 7u);
  // The low 32 bits of 2^32 + 2 are 2, so the position becomes 2 and no error shows that the
  // distance was cut.
  EXPECT_EQ(stream->Seek(Move((1ll << 32) + 2), STREAM_SEEK_SET, &at), S_OK);  // high half ignored
  EXPECT_EQ(at.QuadPart, 2u);
  // 3 GiB from the start is a move by -1 GiB: before the start of the file.
  EXPECT_EQ(stream->Seek(Move(3ll << 30), STREAM_SEEK_SET, &at), -25);
}

// Reading three bytes through the clone moves the original to 3 as well. The usual IStream
// contract gives a clone a seek pointer of its own, so code that holds both must not count on
// separate positions.
TEST_F(ZavStreamTest, CloneSharesThePosition) {
  WriteFile(Path("f"), "abcdef");
  ASSERT_EQ(Open("f", kStreamModeRead), S_OK);
  CComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(&clone), S_OK);
  char buffer[3];
  clone->Read(buffer, 3, nullptr);
  ULARGE_INTEGER at{};
  stream->Seek(Move(0), STREAM_SEEK_CUR, &at);
  EXPECT_EQ(at.QuadPart, 3u);
}

TEST_F(ZavStreamTest, CopyToCopiesTheWholeStreamFromItsStart) {
  WriteFile(Path("source"), "the whole content");
  ASSERT_EQ(Open("source", kStreamModeRead), S_OK);
  char half[8];
  // Moves the position to 8 first. The copy still delivers all 17 bytes, which shows that it
  // starts at the beginning and not at the current position.
  stream->Read(half, 8, nullptr);
  CComPtr<CComObject<CStream>> target;
  zav::com::MakeObject(target);
  ASSERT_EQ(target->OpenPath(Path("target"), kStreamModeCreate | kStreamModeWrite), S_OK);
  ULARGE_INTEGER chunk, read{}, written{};
  // The size passed does not limit the copy: with 5, all 17 bytes are still read and written.
  chunk.QuadPart = 5;
  EXPECT_EQ(stream->CopyTo(target, chunk, &read, &written), S_OK);
  target->Close();
  EXPECT_EQ(read.QuadPart, 17u);
  EXPECT_EQ(written.QuadPart, 17u);
  EXPECT_EQ(ReadFile(Path("target")), "the whole content");
  // A size of 0 copies nothing and succeeds, even though the target is already closed. The read
  // count is set back from 17 to 0.
  chunk.QuadPart = 0;
  EXPECT_EQ(stream->CopyTo(target, chunk, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 0u);
}

// The file's content goes in at the current position, 5 after "head-". A missing source is no
// error: it answers S_OK and sets the count back from 4 to 0. Callers have to look at the count to
// notice it.
TEST_F(ZavStreamTest, CopyFromAppendsAFileAtThePosition) {
  WriteFile(Path("part"), "tail");
  ASSERT_EQ(Open("whole", kStreamModeCreate | kStreamModeWrite), S_OK);
  stream->Write("head-", 5, nullptr);
  ULONGLONG written = 0;
  EXPECT_EQ(stream->CopyFrom(CComBSTR(CString::FromUtf8(Path("part")).c_str()), &written), S_OK);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(stream->CopyFrom(CComBSTR(CString::FromUtf8(Path("missing")).c_str()), &written), S_OK);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(stream->CopyFrom(nullptr, nullptr), E_POINTER);
  stream->Close();
  EXPECT_EQ(ReadFile(Path("whole")), "head-tail");
}

TEST_F(ZavStreamTest, RemoveDeletesEveryMatchAndAlwaysSucceeds) {
  for (const char* name : {"a.tmp", "b.tmp", "keep.txt"}) WriteFile(Path(name), "x");
  EXPECT_EQ(stream->Remove(CComBSTR(CString::FromUtf8(Path("*.tmp")).c_str())), S_OK);
  EXPECT_FALSE(std::filesystem::exists(Path("a.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Path("b.tmp")));
  EXPECT_TRUE(std::filesystem::exists(Path("keep.txt")));
  // A pattern without a match succeeds too, so the result does not tell whether anything was
  // deleted.
  EXPECT_EQ(stream->Remove(CComBSTR(CString::FromUtf8(Path("*.none")).c_str())), S_OK);
}

TEST_F(ZavStreamTest, StatReportsNameSizeModeAndClass) {
  WriteFile(Path("f"), "12345");
  ASSERT_EQ(Open("f", kStreamModeRead), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(std::u16string(stat.pwcsName), CString::FromUtf8(Path("f")).str());
  // Stat allocates the name for the caller, who has to free it with CoTaskMemFree.
  CoTaskMemFree(stat.pwcsName);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 5u);
  EXPECT_EQ(stat.grfLocksSupported, LOCK_WRITE);
  EXPECT_EQ(stat.clsid, CLSID_ZavStream);
  EXPECT_NE(stat.mtime.dwHighDateTime, 0u);
}

TEST_F(ZavStreamTest, StatReportsTheModeAsOpenGaveIt) {
  // The file opens binary whatever the mode; the mode reported is the caller's.
  for (const LONG mode : {LONG{kStreamModeRead}, LONG{kStreamModeCreate | kStreamModeWrite},
                          LONG{kStreamModeReadWrite}}) {
    // The file is written anew in each round because the create mode empties it on opening.
    WriteFile(Path("f"), "12345");
    ASSERT_EQ(Open("f", mode), S_OK) << mode;
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(stat.grfMode, static_cast<DWORD>(mode));
    stream->Close();
  }
}

TEST_F(ZavStreamTest, SetSizeAndRegionLocksWorkOnTheOpenFile) {
  ASSERT_EQ(Open("f", kStreamModeCreate | kStreamModeReadWrite), S_OK);
  stream->Write("0123456789", 10, nullptr);
  ULARGE_INTEGER size, offset, length;
  // Cuts the ten bytes to four while the position stands behind the new end. Closing does not
  // bring the length back, so the file ends as "0123".
  size.QuadPart = 4;
  EXPECT_EQ(stream->SetSize(size), S_OK);
  offset.QuadPart = 0;
  length.QuadPart = 4;
  EXPECT_EQ(stream->LockRegion(offset, length, LOCK_WRITE), S_OK);
  // The lock is released with the same offset, length and type it was taken with.
  EXPECT_EQ(stream->UnlockRegion(offset, length, LOCK_WRITE), S_OK);
  stream->Close();
  EXPECT_EQ(ReadFile(Path("f")), "0123");
}

TEST_F(ZavStreamTest, IsCreatableByClassAndAnswersItsInterfaces) {
  CComPtr<IZavStream> made;
  // The object is made through its class function, without an outer object, and comes back as the
  // interface asked for. The stream interfaces are then reached from that pointer by
  // QueryInterface.
  ASSERT_EQ(CStream::CreateInstance(nullptr, iid_of<IZavStream>(), reinterpret_cast<void**>(&made)), S_OK);
  CComPtr<IStream> asStream;
  EXPECT_EQ(made->QueryInterface(&asStream), S_OK);
  CComPtr<ISequentialStream> sequential;
  EXPECT_EQ(made->QueryInterface(&sequential), S_OK);
}

} // namespace
