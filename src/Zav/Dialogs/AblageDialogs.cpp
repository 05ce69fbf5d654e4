/*
 * Asks for the name of a storage folder and for the decision on a folder received from another
 * user. The name dialog starts with the caller's name or, when that is empty, with a numbered
 * proposal; it stores the entered text once length and characters pass, so a cancelled dialog
 * leaves Name() empty. The other dialog shows a text built from folder, sender and comment. Its
 * three buttons, the rejecting one included, close it through accept(), so the decision has to be
 * read from Choice() and not from the dialog's result.
 */
#include "Dialogs/AblageDialogs.h"

#include "Controls/common/Branding.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT kStringInvalidName = 583;
constexpr UINT kStringPersonalFolder = 723;
constexpr UINT kStringMonitoringFolder = 951;
constexpr UINT kStringNewFolder = 26120;
constexpr UINT kStringFolderName = 26121;
constexpr UINT kStringReceivedCaption = 26122;
constexpr UINT kStringReceivedText = 26123;
constexpr UINT kStringAccept = 26124;
constexpr UINT kStringAcceptRename = 26125;
constexpr UINT kStringReject = 26126;
constexpr UINT kStringTooLong = 26127;
} // namespace

QString ProposeAblageName(const QString& base, const QStringList& existing) {
  QString candidate;
  for (int n = 1; n <= 198; ++n) {
    // The comparison is exact: with "Ordner 1" and "Ordner 3" taken the result is "Ordner 2", and
    // an existing "ordner 2" would not block it.
    candidate = u"%1 %2"_qs.arg(base).arg(n);
    if (!existing.contains(candidate, Qt::CaseSensitive)) break;
  }
  return candidate;
}

bool IsValidAblageName(const QString& name) {
  // The test goes by UTF-16 unit, so umlauts pass as letters while a character stored as a
  // surrogate pair, such as an emoji, is refused.
  for (const QChar c : name)
    if (!c.isLetterOrNumber() && !QStringView(u" +-./_").contains(c)) return false;
  return true;
}

CDlgAblageProperties::CDlgAblageProperties(const QString& name, const QStringList& existing, bool monitoring,
                                           QWidget* parent)
    : QDialog(parent), m_monitoring(monitoring) {
  setWindowTitle(zui::loadString(kStringNewFolder));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(zui::loadString(kStringFolderName), this));
  m_edit = new QLineEdit(this);
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // A name given by the caller is shown as it stands; the existing names matter for the proposal
  // alone.
  const QString shown =
      !name.isEmpty() ? name
                      : ProposeAblageName(LoadBrandedString(monitoring ? kStringMonitoringFolder : kStringPersonalFolder),
                                          existing);
  m_edit->setText(shown);
  m_edit->selectAll(); // typing replaces the proposal
  m_edit->setFocus();
}

void CDlgAblageProperties::SetCaption(const QString& caption) {
  if (!caption.isEmpty()) setWindowTitle(caption);
}

void CDlgAblageProperties::accept() {
  const QString name = m_edit->text();
  auto tell = [this](const QString& text) {
    if (warn) warn(text);
    else zui::messageBox(this, text, {}, MB_OK | MB_ICONWARNING);
  };
  // The limits count differently: size() counts UTF-16 units, so 101 are too many, while a
  // station's name of 2001 "ä" is refused because each takes two bytes, 4002 in all.
  const bool tooLong = m_monitoring ? name.toUtf8().size() > kMaxStationNameBytes : name.size() > kMaxName;
  // A refusal returns before QDialog::accept(), so the dialog stays open with the entered text.
  if (tooLong) return tell(zui::loadString(kStringTooLong));
  if (!IsValidAblageName(name)) return tell(zui::loadString(kStringInvalidName));
  m_name = name;
  QDialog::accept();
}

CDlgAblageReceiver::CDlgAblageReceiver(const QString& folder, const QString& sender, const QString& comment,
                                       const QStringList& existing, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(zui::loadString(kStringReceivedCaption));
  auto* layout = new QVBoxLayout(this);
  // Plain text: names and comments from other users are never markup.
  m_text = new QLabel(this);
  m_text->setTextFormat(Qt::PlainText);
  m_text->setWordWrap(true);
  // One arg() call fills all three places, so a "%2" inside a folder name stays text instead of
  // being replaced by the next value.
  m_text->setText(zui::loadString(kStringReceivedText).arg(folder, sender, comment));
  layout->addWidget(m_text);
  auto* row = new QHBoxLayout;
  m_accept = new QPushButton(zui::loadString(kStringAccept), this);
  m_rename = new QPushButton(zui::loadString(kStringAcceptRename), this);
  m_reject = new QPushButton(zui::loadString(kStringReject), this);
  for (QPushButton* button : {m_accept, m_rename, m_reject}) row->addWidget(button);
  layout->addLayout(row);
  // A folder of that name exists: it can only come under another name.
  m_accept->setEnabled(!existing.contains(folder, Qt::CaseSensitive));
  auto choose = [this](int choice) {
    m_choice = choice;
    QDialog::accept();
  };
  connect(m_accept, &QPushButton::clicked, this, [choose] { choose(kAccept); });
  connect(m_rename, &QPushButton::clicked, this, [choose] { choose(kAcceptRename); });
  connect(m_reject, &QPushButton::clicked, this, [choose] { choose(kReject); });
  (m_accept->isEnabled() ? m_accept : m_rename)->setDefault(true);
}

QString CDlgAblageReceiver::Text() const { return m_text->text(); }
