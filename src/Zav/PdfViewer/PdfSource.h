#pragma once
// One document of the PDF module with the bytes it reads from, opened with
// a password prompt (asked until the password is right or the prompt
// answers false) or with one password. Without the module nothing opens,
// and the error's text says why.
#include "PdfViewer/PdfDocument.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Pending: the viewer took the document and reads it on the PDF thread.
enum class PdfOpenResult { Opened, Cancelled, Failed, Pending };
using PdfPasswordPrompt = std::function<bool(QString& password)>;

class CPdfSource {
 public:
  PdfOpenResult Open(const QByteArray& data, const PdfPasswordPrompt& prompt);
  // One try with the password: None when the document is open.
  IPdfDocument::Error Load(const QByteArray& data, const QString& password);
  // Only while it is open.
  IPdfDocument& Document() { return *m_document; }
  bool IsOpen() const { return m_document && m_document->IsReady(); }
  // The password the document opened with.
  const QString& Password() const { return m_password; }
  // The text of the last failure.
  QString ErrorText() const;
  void Close();
  // Closes and frees the module's document too.
  void Reset();

 private:
  QByteArray m_data;
  QString m_password;
  std::unique_ptr<QBuffer> m_buffer;
  std::unique_ptr<IPdfDocument> m_document; // made at the first Open
  bool m_moduleMissing = false;
  IPdfDocument::Error m_error = IPdfDocument::Error::None;
};

// The text of a failure to open (PdfSource's ErrorText for that error).
QString PdfErrorText(IPdfDocument::Error error, bool moduleMissing);
