/*
 * Holds the PDF's bytes and lets the module's document read them through a buffer, so bytes,
 * buffer and document depend on one another. Open drives Load in a loop, first with an empty
 * password and then with what the prompt fills in. Load starts from a closed state, and a failed
 * one returns to it with the error kept for ErrorText.
 */
#include "PdfViewer/PdfSource.h"

IPdfDocument::Error CPdfSource::Load(const QByteArray& data, const QString& password) {
  Close();
  if (!m_document) m_document = MakePdfDocument();
  m_moduleMissing = !m_document;
  if (m_moduleMissing) return m_error = IPdfDocument::Error::Unknown;
  m_data = data;
  m_buffer = std::make_unique<QBuffer>(&m_data);
  m_buffer->open(QIODevice::ReadOnly);
  m_error = m_document->Load(m_buffer.get(), password);
  if (m_document->IsReady()) {
    m_password = password;
    return m_error = IPdfDocument::Error::None;
  }
  if (m_error == IPdfDocument::Error::None) m_error = IPdfDocument::Error::Unknown;
  // Close sets m_error back to None, so the reason is carried past it in a local; Open reads it to
  // decide whether to ask again.
  const IPdfDocument::Error error = m_error;
  Close();
  return m_error = error;
}

PdfOpenResult CPdfSource::Open(const QByteArray& data, const PdfPasswordPrompt& prompt) {
  QString password;
  for (;;) {
    if (Load(data, password) == IPdfDocument::Error::None) return PdfOpenResult::Opened;
    if (m_error != IPdfDocument::Error::IncorrectPassword) return PdfOpenResult::Failed;
    // Asked again until the password is right or the user gives up.
    if (!prompt || !prompt(password)) {
      // Clears the IncorrectPassword error too, so ErrorText is empty after Cancelled.
      Close();
      return PdfOpenResult::Cancelled;
    }
  }
}

QString PdfErrorText(IPdfDocument::Error error, bool moduleMissing) {
  if (moduleMissing) return QStringLiteral("the PDF module (%1) cannot be loaded").arg(QLatin1String(kPdfModuleFileName));
  switch (error) {
    case IPdfDocument::Error::None: return {};
    case IPdfDocument::Error::DataNotYetAvailable: return QStringLiteral("data not available");
    case IPdfDocument::Error::FileNotFound: return QStringLiteral("file not found");
    case IPdfDocument::Error::InvalidFileFormat: return QStringLiteral("invalid file format");
    case IPdfDocument::Error::IncorrectPassword: return QStringLiteral("incorrect password");
    case IPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("unsupported security scheme");
    default: return QStringLiteral("unknown error");
  }
}

QString CPdfSource::ErrorText() const { return PdfErrorText(m_error, m_moduleMissing); }

void CPdfSource::Close() {
  // The document reads from m_buffer and that from m_data, so they are let go in this order.
  if (m_document) m_document->Close();
  m_buffer.reset();
  m_data.clear();
  m_password.clear();
  m_error = IPdfDocument::Error::None;
}

void CPdfSource::Reset() {
  Close();
  m_document.reset();
}
