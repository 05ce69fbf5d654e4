// Command 33318: the selected hits as a mail that the desktop's mail program
// composes (subject from time, template, term and sources; the texts as
// body, or as an attached file when they are too long for the command line).
#include "HitList/Shared/ListDialog/ListMailRules.h"
#include "Mail/DesktopMail.h"
#include "HitList/Shared/ListDialog/TrefferOutputHit.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDateTime>
#include <QLocale>

namespace {

constexpr UINT kStringNoSearchTerm = 316, kStringNoTemplate = 710, kStringMailFailed = 901;

// The cast is static, with no interface query, so object must really be an IZavSuchvorlage. A null
// object or a failing getter gives an empty string, which the caller replaces with a placeholder.
QString Read(IUnknown* object, HRESULT (IZavSuchvorlage::*getter)(BSTR*)) {
  auto* templ = static_cast<IZavSuchvorlage*>(object);
  CComBSTR value;
  return templ && SUCCEEDED((templ->*getter)(&value)) ? QString::fromStdU16String(std::u16string(value.view())) : QString();
}

} // namespace

// Works only on hits that are already here: LoadScopeTreffer fetches nothing and answers false
// while a selected hit (scope 1) is missing. On false, body and subject stay as they were passed
// in.
bool CZavTrefferListeDlg::BuildSelectionMail(QString& body, QString& subject) {
  if (!LoadScopeTreffer(1) || CollectSelectedList(1, true, true, false, nullptr) <= 0) return false;
  std::map<QString, QString> sources;
  body.clear();
  for (std::size_t i = 0; i < m_aTreffers.size(); ++i) {
    IZavTreffer* hit = m_aTreffers[i];
    CTripString text;
    text.Parse(CTrefferOutputHit(hit).Text(false), nullptr);
    // The separator stands between hits and not after the last: three hits give two separators.
    const bool last = i + 1 == m_aTreffers.size();
    body += QString::fromStdU16String(
        text.ToPlainText(last ? TRIP_PLAIN_ALL_BREAKS : TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_SEPARATOR).str());
    CComPtr<IZavQuelle> source;
    if (SUCCEEDED(hit->get_m_Quelle(&source)) && source) {
      CComBSTR shortName, name;
      source->get_m_Kuerzel(&shortName);
      source->get_m_Name(&name);
      // Keyed by short name, so five hits from two sources leave two entries, sorted by that key.
      sources[QString::fromStdU16String(std::u16string(shortName.view()))] =
          QString::fromStdU16String(std::u16string(name.view()));
    }
  }
  CComPtr<IZavSuchvorlage> templ;
  // Without a search templ stays null; term and template name then both fall back to their
  // bracketed placeholders below.
  if (CComPtr<IZavSuche> suche = GetHostSuche()) suche->get_m_Suchvorlage(&templ);
  QString term = Read(templ, &IZavSuchvorlage::get_m_Suchbegriff);
  if (term.isEmpty()) term = u'<' + zui::loadString(kStringNoSearchTerm) + u'>';
  QString templateName;
  CComPtr<IZavSuchvorlageInfo> info;
  if (templ && SUCCEEDED(templ->get_m_Info(&info)) && info) {
    CComBSTR name;
    if (SUCCEEDED(info->get_m_Name(&name))) templateName = QString::fromStdU16String(std::u16string(name.view()));
  }
  if (templateName.isEmpty()) templateName = u'<' + zui::loadString(kStringNoTemplate) + u'>';
  // Read once, so that the subject's date and time belong to the same moment even around midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale german(QLocale::German, QLocale::Germany);
  subject = SelectionMailSubject(german.toString(now.date(), QLocale::ShortFormat),
                                 german.toString(now.time(), QStringLiteral("HH:mm:ss")), templateName, term,
                                 MailSourcesText(sources));
  if (m_pActive) m_pActive->Redraw();
  return true;
}

void CZavTrefferListeDlg::SendSelectionByMail() {
  // The hits not loaded yet come on a worker first; the mail is built when they are here.
  WithScopeTreffer(1, [this] {
    // Runs at once when no selected hit is missing, otherwise after the load has ended. An empty
    // selection ends here without a message; the box is for a mail that was built but that
    // CreateMail could not hand over.
    QString body, subject;
    if (!BuildSelectionMail(body, subject)) return;
    if (!CreateMail(body, subject, {}, nullptr, mailComposer))
      zui::messageBox(this, zui::loadString(kStringMailFailed), QString(), MB_OK | MB_ICONERROR);
  });
}
