/*
 * Turns link text into a URL, checks it, hands it to the desktop and reports the outcome as a
 * number that GetShellErrorText can put into words. An installed opener replaces this whole path,
 * the checks included.
 */
#include "Controls/common/Hyperlink.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

HyperlinkOpener& Opener() {
  static HyperlinkOpener opener;
  return opener;
}

// The smallest value above 32, which is the limit for success.
constexpr int kSuccess = 33;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

int OpenWithDesktop(const QString& link) {
  // AssumeLocalFile reads text without a scheme as a file name, so "readme.txt" becomes a local
  // file and not a web host. An empty link gives an invalid URL and ends as kFileNotFound.
  const QUrl url = QUrl::fromUserInput(link, QString(), QUrl::AssumeLocalFile);
  if (!url.isValid()) return kFileNotFound;
  if (url.isLocalFile()) {
    const QFileInfo file(url.toLocalFile());
    if (!file.exists()) return kFileNotFound;
    // A link opens documents; it never starts a program or a launcher.
    if ((file.isFile() && file.isExecutable()) || file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
      return kAccessDenied;
  }
  return QDesktopServices::openUrl(url) ? kSuccess : kNoAssociation;
}

} // namespace

// Returns the opener it replaces, so the caller can put that one back later.
HyperlinkOpener SetHyperlinkOpener(HyperlinkOpener opener) { return std::exchange(Opener(), std::move(opener)); }

int OpenHyperlink(const QString& link, int) {
  if (Opener()) return Opener()(link);
  return OpenWithDesktop(link);
}

// OpenWithDesktop fails with 2, 5 or 31; other codes can come from an installed opener. A code
// without a case, such as 1, gives "Unknown Error (1) occurred."
QString GetShellErrorText(int code) {
  switch (code) {
    case 0: return QStringLiteral("The operating system is out\nof memory or resources.");
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("The specified path was not found.");
    case 5: return QStringLiteral("The operating system denied\naccess to the specified file.");
    case 8: return QStringLiteral("There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26: return QStringLiteral("A sharing violation occurred. ");
    case 27: return QStringLiteral("The filename association is\nincomplete or invalid.");
    case 28: return QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30:
      return QStringLiteral(
          "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.");
    case 31: return QStringLiteral("There is no application associated\nwith the given filename extension.");
    case 32: return QStringLiteral("The specified dynamic-link library was not found.");
    default: return QStringLiteral("Unknown Error (%1) occurred.").arg(code);
  }
}

// Neither replacement contains "<" or ">", so the order of the two steps does not matter.
QString EscapeHtml(const QString& text) {
  QString out = text;
  out.replace(u'<', QLatin1String("&lt;"));
  out.replace(u'>', QLatin1String("&gt;"));
  return out;
}
