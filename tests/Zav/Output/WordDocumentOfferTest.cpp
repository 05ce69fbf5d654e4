// Whether the save dialogs offer Word documents: the INI key can take them out.
#include "Output/DocxWriter.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// Points the registry at a fresh INI file per case and compares the offer; a missing or empty
// SAVE_DOCX counts as on.
TEST(WordDocumentOffer, TheSaveDialogsOfferWordDocumentsUnlessTheIniKeyTurnsThemOff) {
  const CString previous = CRegistry::GetIniFilePaths().front();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct {
    const char* ini;
    bool offered;
  } cases[] = {
      {"[ZAV]\nIMAPSSL=0\n", true},
      {"[ZAV]\nSAVE_DOCX=\n", true},
      {"[ZAV]\nSAVE_DOCX=0\n", false},
      {"[ZAV]\nSAVE_DOCX=1\n", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    const std::string path = folder.filePath(QStringLiteral("Zav%1.ini").arg(++n)).toStdString();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // SetIniFile gets its path.
    std::ofstream(path) << c.ini;
    CRegistry::SetIniFile(CString::FromUtf8(path));
    // Where CanWriteDocx() is false, every case expects no offer.
    EXPECT_EQ(OfferWordDocuments(), c.offered && CanWriteDocx());
  }
  // EXPECT_EQ doesn't return on failure, so the previous path is still put back.
  CRegistry::SetIniFile(previous);
}

} // namespace
