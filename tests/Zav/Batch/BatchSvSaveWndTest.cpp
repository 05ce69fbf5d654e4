// Saving search templates of zavserver's sessions into a batch job file.
#include "Batch/BatchFile.h"
#include "Batch/BatchSessions.h"
#include "Batch/BatchSvSaveWnd.h"
#include "ServerSession.h"
#include "support/UiTest.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class BatchSvSaveWndTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_server = CServerSession::Start();
    ASSERT_TRUE(m_server && m_server->SignedIn());
    ASSERT_TRUE(SUCCEEDED(m_server->Connection()->CreateRechercheAgentur(CComBSTR(u""), &m_session)));
    CComPtr<IZavQuelle> quelle;
    ASSERT_TRUE(SUCCEEDED(m_session->get_m_Quelle(0, &quelle)) && quelle);
    CComBSTR code;
    quelle->get_m_Kuerzel(&code);
    m_code = QString::fromStdU16String(std::u16string(code.view()));
  }
  CComPtr<IZavSuchvorlage> Template(const char16_t* term) {
    CComPtr<IZavSuchvorlageAgentur> agency = m_server->AgencyTemplate(m_session, term);
    CComPtr<IZavSuchvorlage> vorlage;
    agency.QueryInterface(&vorlage);
    vorlage->AddQuelle(CComBSTR(std::u16string_view(reinterpret_cast<const char16_t*>(m_code.utf16()),
                                                    std::size_t(m_code.size()))));
    return vorlage;
  }
  QString Path() const { return m_dir.filePath(QStringLiteral("batch.txt")); }
  QString Content() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  QTemporaryDir m_dir;
  std::unique_ptr<CServerSession> m_server;
  CComPtr<IZavRechercheAgentur> m_session;
  QString m_code;
};

TEST_F(BatchSvSaveWndTest, ATemplateIsAppendedUnderItsNameAndRunsFromTheFile) {
  m_server->AddMessage(m_code.toStdString(), "Speicherprobe eins");
  QString stored;
  CBatchSvSaveWnd dialog(Template(u"Speicherprobe"), {QString(), [&](const QString& p) { stored = p; }});
  EXPECT_EQ(dialog.Name()->text(), QStringLiteral("Speicherprobe"));
  EXPECT_FALSE(dialog.SaveButton()->isEnabled());
  dialog.File()->setText(Path());
  EXPECT_TRUE(dialog.SaveButton()->isEnabled());
  dialog.SaveButton()->click();
  EXPECT_EQ(stored, Path());
  EXPECT_EQ(Content(), zav::batch::BatchHeaderLine() +
                           QStringLiteral("\r\nSpeicherprobe\tA\tSpeicherprobe\tN\tBEGIN\tJETZT\t%1\t\r\n").arg(m_code));

  zav::batch::CBatchSessions sessions(m_server->Connection(), QString(),
                                      [this](IZavSuchzeit** t) { return m_server->NewSuchzeit(t); });
  zav::batch::CBatchFile file;
  ASSERT_TRUE(file.Read(Path(), sessions));
  ASSERT_EQ(file.Jobs().size(), 1u);
  EXPECT_EQ(sessions.RunJob(file.Jobs()[0]), 1);
}

TEST_F(BatchSvSaveWndTest, AResultTheFileCannotHoldIsReportedAndTheOthersAreSaved) {
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  std::vector<CBatchSvSaveWnd::Entry> entries{{QStringLiteral("Eins"), Template(u"eins")},
                                              {QStringLiteral("Zwei"), Template(u"Preis in \u20ac")},
                                              {QStringLiteral("Drei"), Template(u"drei")}};
  CBatchSvSaveWnd dialog(std::move(entries), {Path(), nullptr});
  EXPECT_FALSE(dialog.Name()->isEnabled());
  ASSERT_TRUE(dialog.SaveButton()->isEnabled());
  dialog.SaveButton()->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("\"Zwei\" konnte nicht gespeichert werden.")));
  const QString content = Content();
  EXPECT_TRUE(content.contains(QStringLiteral("\r\nEins\tA\teins\t")));
  EXPECT_TRUE(content.contains(QStringLiteral("\r\nDrei\tA\tdrei\t")));
  EXPECT_FALSE(content.contains(QStringLiteral("Zwei")));
}

} // namespace
