#pragma once
// What the output tests share: fonts that do not depend on the machine's
// settings, an attachment that writes known bytes, golden documents and the
// outside programs that read documents back.
#include "Output/OutputHit.h"
#include "Output/TripStringFormatter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFont>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

namespace outtest {

// DejaVu Sans (id 2: DejaVu Sans Mono) at 10 points, bold and italic as asked.
class FixedFonts : public ITripFontSource {
 public:
  const QFont* GetFont(const QPaintDevice*, int fontId, int style, bool) override;

 private:
  std::map<std::pair<int, int>, std::unique_ptr<QFont>> m_fonts;
};

// Installs FixedFonts as the program's font source while alive.
struct FixedFontScope {
  FixedFontScope() { SetTripFontSource(0, &fonts); }
  ~FixedFontScope() { SetTripFontSource(0, nullptr); }
  FixedFonts fonts;
};

// An attachment of one type: a format whose extension names a picture format
// writes a small picture of that format, any other "<format> bytes"; content
// gives a format other bytes.
class FakeAttachment : public IOutputAttachment {
 public:
  FakeAttachment(CString type, CString formats, bool entitled = false) : type(type), formats(formats), entitled(entitled) {}
  CString Typ() override { return type; }
  CString Formats() override { return formats; }
  long Groesse(const CString&) override { return size; }
  bool Vollberechtigung() override { return entitled; }
  bool Warnen() override { return warn; }
  void SetWarnen(bool on) override { warn = on; }
  CString WarnText() override { return u"Kostenpflichtig"; }
  CString FileExtension(const CString& format) override;
  bool IsFormatAvailable(const CString&) override { return true; }
  bool Save(const CString& format, QIODevice& file) override;
  QImage Image(const CString& format) override;

  CString type, formats;
  bool entitled;
  bool warn = false;
  bool failSave = false;
  long size = 1000;
  std::map<CString, CString> extensions; // format → extension; default "jpg"
  std::map<CString, QByteArray> content;  // format → the bytes it writes
  std::vector<CString> saved;
};

// The text of a golden file of tests/data/Zav/output; ZAV_UPDATE_GOLDEN=1
// writes the actual text instead.
// A small picture in the format (as Qt names it: "png", "jpg", "bmp").
QByteArray PictureBytes(const char* format);
testing::AssertionResult MatchesGoldenText(const std::string& actual, const QString& name);
// A private folder for one test, removed with it.
QString TempFolder();
// Runs a program; its standard output, or the failure with its errors.
testing::AssertionResult RunTool(const QString& program, const QStringList& arguments, QString& output);
QString ArtefactPath(const QString& name);
std::string ReadFile(const QString& path);

} // namespace outtest
