#pragma once
// What the parts of one save run share. The parts the user ticked go into
// one document: the first part begins it and every later part continues it,
// so a run asks once about replacing a file that was there before it, and
// never about a file it wrote itself. Word documents are written as RTF and
// made into Word documents when the run ends (a later part may still add to
// them); the pictures that could not be read are told once, at the end.
#include "platform/CString.h"

#include <QString>
#include <QStringList>

#include <vector>

class COutputRun {
 public:
  // deferWordDocuments: the run's owner calls Finish once every part is
  // written; without it each Word document is made as soon as it is written.
  explicit COutputRun(bool deferWordDocuments = false) : m_deferWordDocuments(deferWordDocuments) {}

  // A file this run created; a later part continues it instead of asking.
  bool Wrote(const CString& path) const;
  void AddWritten(const CString& path);
  // A file the user would not have replaced: no later part asks again or writes it.
  bool Declined(const CString& path) const;
  void AddDeclined(const CString& path);

  bool DefersWordDocuments() const { return m_deferWordDocuments; }
  // The RTF file of that name becomes a Word document at Finish.
  void AddWordDocument(const CString& path);

  // A picture whose bytes are no picture the program can read: it was not saved.
  void AddFailedPicture(const CString& name);
  const std::vector<CString>& FailedPictures() const { return m_failedPictures; }
  // The one message of the run about them; empty when every picture was saved.
  QString FailedPicturesReport() const;

  // Makes the Word documents; the errors met, one line each.
  QStringList Finish();

 private:
  bool m_deferWordDocuments;
  std::vector<CString> m_written, m_declined, m_wordDocuments, m_failedPictures;
};

// Makes the RTF file at path into the Word document of that name; false with
// the error when that failed (the RTF is removed either way).
bool MakeWordDocumentFromRtf(const CString& path, std::string& error);
