/*
 * Supplies the output tests with fixed fonts, fake attachments, temporary folders, tool runs and
 * comparison with golden files. Fonts and pictures are made here and not taken from the user's
 * settings or a service, so results can be repeated. A fake attachment saves prepared bytes if it
 * has them, otherwise a small picture or a plain text naming the format. Golden comparison reads
 * through ReadFile and leaves a differing text under ArtefactPath.
 */
#include "OutputTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace outtest {

// The fixed style is turned into the fixed font id before the lookup, so both ways of asking share
// one cached font. The map keeps ownership; callers get a plain pointer that must not outlive it.
const QFont* FixedFonts::GetFont(const QPaintDevice*, int fontId, int style, bool) {
  if (fontId == kTripFontProportional && (style & TRIP_FIXED)) fontId = kTripFontFixed;
  auto& font = m_fonts[{fontId, style & (TRIP_BOLD | TRIP_ITALIC)}];
  if (!font) {
    font = std::make_unique<QFont>(fontId == kTripFontFixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font->setPointSize(10);
    font->setBold(style & TRIP_BOLD);
    font->setItalic(style & TRIP_ITALIC);
    // Without hinting the glyph widths are not rounded to the pixel grid.
    font->setHintingPreference(QFont::PreferNoHinting);
  }
  return font.get();
}

CString FakeAttachment::FileExtension(const CString& format) {
  auto it = extensions.find(format);
  return it != extensions.end() ? it->second : CString(u"jpg");
}

bool FakeAttachment::Save(const CString& format, QIODevice& file) {
  // Noted before the failure check, so refused attempts are listed too.
  saved.push_back(format);
  if (failSave) return false;
  QByteArray bytes;
  if (const auto it = content.find(format); it != content.end()) bytes = it->second;
  else {
    const QByteArray extension = QString::fromStdU16String(FileExtension(format).str()).toLower().toLatin1();
    // Formats Qt cannot write get text instead, for example "PDF bytes" for PDF with a pdf
    // extension.
    bytes = QImageWriter::supportedImageFormats().contains(extension) ? PictureBytes(extension.constData())
                                                                       : QByteArray::fromStdString(format.ToUtf8() + " bytes");
  }
  // A short write counts as a failure.
  return file.write(bytes) == bytes.size();
}

QByteArray PictureBytes(const char* format) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage FakeAttachment::Image(const CString&) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QPainter painter(&image);
  painter.fillRect(50, 50, 300, 200, Qt::yellow);
  return image;
}

testing::AssertionResult MatchesGoldenText(const std::string& actual, const QString& name) {
  const QString path = QStringLiteral(ZAV_OUTPUT_GOLDEN_DIR "/") + name;
  // In update mode the golden file is overwritten and the test passes without comparing.
  if (qEnvironmentVariableIntValue("ZAV_UPDATE_GOLDEN") == 1) {
    std::ofstream(path.toStdString(), std::ios::binary) << actual;
    return testing::AssertionSuccess();
  }
  const std::string golden = ReadFile(path);
  if (golden == actual) return testing::AssertionSuccess();
  std::ofstream(ArtefactPath(name).toStdString(), std::ios::binary) << actual;
  return testing::AssertionFailure() << name.toStdString() << " differs from the golden file; the actual text is in "
                                     << ArtefactPath(name).toStdString();
}

QString TempFolder() {
  // The static list keeps the folders until the program ends; a QTemporaryDir deletes its folder
  // when destroyed.
  static std::vector<std::unique_ptr<QTemporaryDir>> folders;
  folders.push_back(std::make_unique<QTemporaryDir>());
  return folders.back()->path();
}

testing::AssertionResult RunTool(const QString& program, const QStringList& arguments, QString& output) {
  QProcess process;
  process.start(program, arguments);
  // Waits at most two minutes. A program that does not start fails here as well, and output stays
  // unchanged.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return testing::AssertionFailure() << program.toStdString() << " failed: "
                                       << process.readAllStandardError().toStdString();
  output = QString::fromUtf8(process.readAllStandardOutput());
  return testing::AssertionSuccess();
}

QString ArtefactPath(const QString& name) {
  QDir().mkpath(QStringLiteral(ZAV_OUTPUT_ARTEFACTS_DIR));
  return QStringLiteral(ZAV_OUTPUT_ARTEFACTS_DIR "/") + name;
}

std::string ReadFile(const QString& path) {
  // Binary mode keeps the line ends as written. A file that cannot be opened reads as empty.
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace outtest
