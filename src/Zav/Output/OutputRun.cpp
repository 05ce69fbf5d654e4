/*
 * Keeps one run's lists of paths and picture names, and turns the RTF files gathered in it into
 * Word documents at its end. A path enters the written, declined and Word lists at most once,
 * while a failed picture is noted as often as it is reported. Finish belongs after the last part,
 * because conversion takes the RTF away from the name under which a part would continue it.
 */
#include "Output/OutputRun.h"

#include "Output/DocxWriter.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

constexpr UINT IDS_PICTURES_NOT_SAVED = 195;

bool Contains(const std::vector<CString>& list, const CString& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

void AddOnce(std::vector<CString>& list, const CString& path) {
  if (!Contains(list, path)) list.push_back(path);
}

} // namespace

bool COutputRun::Wrote(const CString& path) const { return Contains(m_written, path); }
void COutputRun::AddWritten(const CString& path) { AddOnce(m_written, path); }
bool COutputRun::Declined(const CString& path) const { return Contains(m_declined, path); }
void COutputRun::AddDeclined(const CString& path) { AddOnce(m_declined, path); }
void COutputRun::AddWordDocument(const CString& path) { AddOnce(m_wordDocuments, path); }
void COutputRun::AddFailedPicture(const CString& name) { m_failedPictures.push_back(name); }

QString COutputRun::FailedPicturesReport() const {
  if (m_failedPictures.empty()) return {};
  QString report = zui::loadString(IDS_PICTURES_NOT_SAVED);
  for (const CString& name : m_failedPictures) report += QStringLiteral("\n") + QString::fromStdU16String(name.str());
  return report;
}

QStringList COutputRun::Finish() {
  QStringList errors;
  // The exchange empties the member first, so a second Finish converts nothing again. An error is
  // noted and the loop goes on to the next document.
  for (const CString& path : std::exchange(m_wordDocuments, {})) {
    std::string error;
    if (!MakeWordDocumentFromRtf(path, error))
      errors << QString::fromStdU16String(path.str()) + QStringLiteral(": ") + QString::fromStdString(error);
  }
  return errors;
}

bool MakeWordDocumentFromRtf(const CString& path, std::string& error) {
  const std::string target = path.ToUtf8();
  // For "a.docx" the RTF moves to "a.docx.rtf", which frees the name for the converter's result.
  const std::string rtf = target + ".rtf";
  if (std::rename(target.c_str(), rtf.c_str()) != 0) return true; // nothing was written
  const bool made = ConvertRtfFileToDocx(rtf, target, error);
  ::unlink(rtf.c_str());
  return made;
}
