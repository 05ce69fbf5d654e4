#include "Dialogs/MessageCheckWnd.h"

#include "Controls/common/Branding.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_OK = 62001, IDS_CANCEL_BUTTON = 62002, IDS_DONT_SHOW_MESSAGE = 62003, IDS_YES = 62004, IDS_NO = 62005,
               IDS_DONT_SHOW = 62006, IDS_PRODUCT = 62007;
} // namespace

CCheckMessageBase::CCheckMessageBase(int helpId, const QString& firstText, const QString& secondText,
                                     const QString& checkText, QWidget* parent)
    : QDialog(parent), m_nHelpId(helpId) {
  setWindowTitle(LoadBrandedString(IDS_PRODUCT));
  m_icon = new QLabel(this);
  m_icon->setProperty("controlId", IDC_ICON);
  m_message = new QLabel(this);
  m_message->setProperty("controlId", IDC_MESSAGE);
  m_message->setWordWrap(true);
  m_message->setMinimumWidth(300);
  m_message->setTextFormat(Qt::PlainText);
  m_check = new QCheckBox(checkText, this);
  m_check->setProperty("controlId", IDC_CHECK);
  m_first = new QPushButton(firstText, this);
  m_first->setProperty("controlId", IDOK);
  m_first->setDefault(true);
  m_second = new QPushButton(secondText, this);
  auto* top = new QHBoxLayout;
  top->addWidget(m_icon, 0, Qt::AlignTop);
  top->addWidget(m_message, 1, Qt::AlignVCenter);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_check, 1);
  buttons->addWidget(m_first);
  buttons->addWidget(m_second);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  connect(m_first, &QPushButton::clicked, this, [this] { done(IDOK); });
}

void CCheckMessageBase::OnInitDialog() {
  const QStyle::StandardPixmap icon = QStyle::SP_MessageBoxQuestion;
  m_icon->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
  // A short message sits centred beside the icon (the layout centres it).
  m_message->setText(m_strMessage);
}

int CCheckMessageBase::DoModal() {
  OnInitDialog();
  const int result = exec();
  return result == IDOK ? IDOK : IDCANCEL;
}

void CCheckMessageBase::done(int result) {
  // Every way out reads the check box: OK, Cancel, No, Esc and the close box.
  m_nCheck = m_check->isChecked() ? 1 : 0;
  QDialog::done(result == IDOK ? IDOK : IDCANCEL);
}

CMessageCheckWnd::CMessageCheckWnd(int helpId, bool okOnly, QWidget* parent)
    : CCheckMessageBase(helpId, zui::loadString(IDS_OK), zui::loadString(IDS_CANCEL_BUTTON),
                        zui::loadString(IDS_DONT_SHOW_MESSAGE), parent),
      m_bOkOnly(okOnly) {
  m_second->setProperty("controlId", IDCANCEL);
  connect(m_second, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

void CMessageCheckWnd::OnInitDialog() {
  CCheckMessageBase::OnInitDialog();
  m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  if (m_bOkOnly) {
    m_second->setEnabled(false);
    m_second->setVisible(false);
  }
}

CDlgQuestionCheck::CDlgQuestionCheck(int helpId, QWidget* parent)
    : CCheckMessageBase(helpId, zui::loadString(IDS_YES), zui::loadString(IDS_NO), zui::loadString(IDS_DONT_SHOW),
                        parent) {
  m_second->setProperty("controlId", IDC_NO);
  connect(m_second, &QPushButton::clicked, this, [this] {
    m_bNo = 1;
    done(IDCANCEL);
  });
}

void CDlgQuestionCheck::OnInitDialog() {
  CCheckMessageBase::OnInitDialog();
  setWindowFlag(Qt::WindowCloseButtonHint, m_bCloseAllowed != 0);
}
