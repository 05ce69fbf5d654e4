// The attachment download on the search thread table into the middleware's
// own file stream: the bytes land in the file, a failed save reports its
// reason (a full disk when it gives none), and a held file frees its name.
#include "app/procedures/AppThreads.h"
#include "app/procedures/DownloadAttachment.h"
#include "middleware/persist/ZavStream.h"
#include "platform/WinError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace {

// Writes its bytes into the stream, or fails with the given last error.
class FakeAttachment : public IAttachmentSave {
 public:
  QByteArray bytes = "Bildinhalt";
  bool fails = false;
  DWORD lastError = 0;
  HRESULT Save(BSTR, IZavStream* stream, LONG* written, LONG* received, LONG* success) override {
    if (fails) {
      SetLastError(lastError);
      *success = 0;
      return S_OK;
    }
    ULONG done = 0;
    const HRESULT hr = stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &done);
    *written = *received = static_cast<LONG>(done);
    *success = SUCCEEDED(hr) ? 1 : 0;
    return hr;
  }
};

struct DownloadFixture : ::testing::Test {
  QTemporaryDir folder;
  CSemaphore barrier{1, 1};
  CAppThreadHandler threads{&barrier, nullptr};
  FakeAttachment attachment;
  CComPtr<CComObject<CStream>> stream;
  DWORD error = 0xFFFF;
  LONG written = 0, received = 0;

  DownloadFixture() { zav::com::MakeObject(stream); }
  void Download(const QString& name) {
    const std::u16string path = folder.filePath(name).toStdU16String();
    IAttachmentSave* source = &attachment;
    const char16_t* pathText = path.c_str();
    IZavStream* target = stream;
    DWORD* errorResult = &error;
    LONG* writtenCount = &written;
    LONG* receivedCount = &received;
    const char16_t* format = u"BILD";
    ASSERT_NE(threads.AddThread(ThreadDownloadAttachment, false, kThreadDownloadAttachment,
                                DownloadAttachmentArgs{source, pathText, target, errorResult, writtenCount,
                                                       receivedCount, format}),
              0u);
    ASSERT_TRUE(threads.WaitForAll());
  }
};

TEST_F(DownloadFixture, TheAttachmentReplacesTheOldFile) {
  QFile old(folder.filePath(QStringLiteral("bild.jpg")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("alter, längerer Inhalt der Datei");
  old.close();
  Download(QStringLiteral("bild.jpg"));
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(written, attachment.bytes.size());
  QFile file(folder.filePath(QStringLiteral("bild.jpg")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), attachment.bytes);
  EXPECT_FALSE(file.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

TEST_F(DownloadFixture, AFailedSaveReportsItsReasonOrAFullDisk) {
  for (const auto& [given, expected] : {std::pair<DWORD, DWORD>{5, 5}, std::pair<DWORD, DWORD>{0, kErrorDiskFull}}) {
    attachment.fails = true;
    attachment.lastError = given;
    error = 0;
    Download(QStringLiteral("bild.jpg"));
    EXPECT_EQ(error, expected) << given;
  }
  // A folder that does not exist: the stream cannot open, which is no success.
  attachment.fails = false;
  error = 0;
  Download(QStringLiteral("fehlt/bild.jpg"));
  EXPECT_NE(error, 0u);
}

TEST(FreeAttachmentFileNameTest, AHeldFileGivesTheNameANumber) {
  struct Case {
    const char16_t* path;
    int heldTimes;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"/tmp/a/bild.jpg", 0, u"/tmp/a/bild.jpg"},
      {u"/tmp/a/bild.jpg", 2, u"/tmp/a/bild(2)(3).jpg"}, // the numbers add up
      {u"/tmp/a/bild", 1, u"/tmp/a/bild(2)"},            // no extension: at the end
      {u".profil", 1, u".profil(2)"},                      // a leading dot is no extension
      {u"/tmp/a/.profil", 1, u"/tmp/a/.profil(2)"},        // nor in a folder
      {u"/tmp/ab.c/bild", 1, u"/tmp/ab.c/bild(2)"},         // a folder's dot is no extension
      {u"x.doc", 99, u"x(2)(3)(4)(5)(6)(7)(8)(9)(10)(11).doc"},
  };
  for (const Case& c : cases) {
    int held = c.heldTimes;
    int attempts = 0;
    const CString result = FreeAttachmentFileName(c.path, [&](const CString&, DWORD& code) {
      ++attempts;
      code = held-- > 0 ? kErrorSharingViolation : static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
      return false;
    });
    EXPECT_EQ(result, CString(c.expected));
    EXPECT_EQ(attempts, std::min(c.heldTimes + 1, 10));
  }
}

} // namespace
