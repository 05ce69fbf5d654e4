/*
 * Builds a dialog whose buttons come from a template, while the contact link and the version label
 * are created by hand and placed in pixels. The constructor reads what it shows through
 * IAboutServices, and both button handlers go back to the same object for the real work, so the
 * services must outlive the dialog. The variant is fixed at construction and decides only the
 * contact address and the link's position.
 */
#include "Dialogs/AboutDlg.h"

#include "Controls/html/BeyondStatic.h"
#include "Controls/common/Branding.h"
#include "Controls/html/HTMLStatic.h"
#include "uikit/DialogTemplate.h"
#include "uikit/Strings.h"

#include <QFileDialog>
#include <QPushButton>

namespace {

constexpr UINT IDS_ABOUT_CLOSE = 19110, IDS_ABOUT_SEND = 19111, IDS_ABOUT_SAVE_LOG = 19112, IDS_ABOUT_VERSION = 19113;
constexpr UINT IDS_ALL_FILES = 194;
constexpr UINT IDOK_ABOUT = 1;

// These positions are in the template's own units, not in the pixels used below: the version label
// starts at 265, which would lie outside a height of 215 on the same scale.
constexpr zui::DialogItem kAboutItems[] = {
    {zui::ControlKind::PushButton, IDOK_ABOUT, IDS_ABOUT_CLOSE, 263, 194, 60, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, CAboutDlg::IDC_SEND_CONFIGURATION, IDS_ABOUT_SEND, 7, 194, 90, 14,
     WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, CAboutDlg::IDC_SAVE_LOG, IDS_ABOUT_SAVE_LOG, 102, 194, 70, 14,
     WS_VISIBLE | WS_TABSTOP},
};
// The caption is the product name, set at construction.
constexpr zui::DialogTemplate kAboutTemplate{CAboutDlg::IDD, 0, "MS Sans Serif", 8, 330, 215, kAboutItems};

// The contact link and the version text stand where the box's picture
// leaves room for them (pixels of the client area).
constexpr QPoint kContactPosition[2] = {{280, 184}, {280, 235}};
// Left, top, width and height, the same for both variants. The link is 20 pixels high and ends at
// 203 or 254, so it stays above the label in either case.
constexpr QRect kVersionRect{230, 265, 230, 32};

} // namespace

// Every variant other than 1 becomes 0, which keeps m_nVariant a valid index into the two entries
// of kContactPosition.
CAboutDlg::CAboutDlg(int variant, IAboutServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_nVariant(variant == 1 ? 1 : 0) {
  // The save button is offered only while the log is kept in memory, not written.
  m_bShowSaveLog = services.ProfileLong(QStringLiteral("DEBUG"), QStringLiteral("WRITELOG"), 0) == 0 &&
                   services.ProfileLong(QStringLiteral("DEBUG"), QStringLiteral("MEMORYLOGGING"), 0) != 0;
  m_strVersion = zui::loadString(IDS_ABOUT_VERSION) + QLatin1Char(' ') + services.ClientVersion();

  const auto controls = zui::buildDialog(kAboutTemplate, this);
  setWindowTitle(CBranding::GetProductName());
  m_saveLog = static_cast<QPushButton*>(controls.at(IDC_SAVE_LOG));
  m_sendConfiguration = static_cast<QPushButton*>(controls.at(IDC_SEND_CONFIGURATION));
  auto* close = static_cast<QPushButton*>(controls.at(IDOK_ABOUT));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_saveLog, &QPushButton::clicked, this, &CAboutDlg::OnSaveLogFile);
  connect(m_sendConfiguration, &QPushButton::clicked, this, &CAboutDlg::OnSendConfiguration);
  if (CBranding::IsKivEdition()) ApplyBrandingToWindow(this);

  m_lnkContact = new CHTMLStatic(this);
  m_lnkContact->setObjectName(QStringLiteral("IDC_%1").arg(IDC_CONTACT));
  // The address comes from the settings and goes into the HTML twice, as link target and as link
  // text, so characters such as & and < are escaped first.
  const QString address = ContactAddress().toHtmlEscaped();
  m_lnkContact->SetHtmlText(QStringLiteral("<b><a href=\"mailto:%1\">%1</a></b>").arg(address), this);
  m_lnkContact->m_verticalAlignment = 4;
  m_lnkContact->m_bkColor = RGB(245, 244, 240);
  m_lnkContact->m_linkColor = RGB(255, 1, 0);
  m_lnkContact->setGeometry(QRect(kContactPosition[m_nVariant], QSize(200, 20)));
  // The template creates the button visible, so it has to be hidden here. WRITELOG 0 with
  // MEMORYLOGGING 1 shows it; with neither key set both fallbacks are 0 and it stays hidden.
  m_saveLog->setVisible(m_bShowSaveLog);

  m_stcVersion = new CBeyondStatic(this);
  m_stcVersion->setObjectName(QStringLiteral("IDC_%1").arg(IDC_VERSION));
  m_stcVersion->setText(m_strVersion);
  m_stcVersion->SetBkColor(RGB(241, 238, 233));
  m_stcVersion->setGeometry(kVersionRect);
}

QString CAboutDlg::ContactAddress() const {
  return m_nVariant == 0 ? m_services.ProfileString(QStringLiteral("SUPPORT"), QStringLiteral("HELPDESKMAIL"),
                                                    QStringLiteral("helpdesk@zav.example"))
                         : m_services.ProfileString(QStringLiteral("SUPPORT"), QStringLiteral("CUSTOMERCAREMAIL"),
                                                    QStringLiteral("kundenservice@zav.example"));
}

void CAboutDlg::OnSaveLogFile() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  // Only the part before the first bar is used: a text of the form "Name|*.*" becomes "Name (*)",
  // the form Qt expects.
  dialog.setNameFilter(zui::loadString(IDS_ALL_FILES).section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (*)"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  m_services.DumpMemoryLog(dialog.selectedFiles().first());
}

void CAboutDlg::OnSendConfiguration() {
  // The mail carries the same version text as the label. The support address is read at the click,
  // not kept from construction.
  m_services.SendConfiguration(m_strVersion,
                               m_services.ProfileString(QStringLiteral("SUPPORT"), QStringLiteral("SUPPORTMAIL"),
                                                        QStringLiteral("support@zav.example")),
                               this);
}
