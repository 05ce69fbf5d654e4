/*
 * Lets the user choose between immediate delivery (m_zustellung 0) and collected delivery (1) of a
 * template's e-mails and edit the settings of the collected one. SetSuchvorlage takes the template
 * and derives the choice from it; FillFromSuchvorlage then loads schedule and format. The click
 * handlers and OnEmailChanged work out again what is enabled, from the choice, the connection's
 * permissions and m_onlyAgencies. SaveDigestfilter writes the result back, as a new filter or by
 * deleting the old one.
 */
#include "Templates/DlgSVDigestControl.h"

#include "Templates/SvDigestSettingsControl.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateRules.h"
#include "Templates/TemplateServices.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

using zav::com::Check;

constexpr UINT IDS_SOFORT = 24620, IDS_GESAMMELT = 24621, IDS_ARTICLE_TEXT = 24622, IDS_EMPTY_MAILS = 24623;
constexpr UINT IDS_FORMAT = 24624;

// Without a connection a digest counts as permitted, e-mail alarms not.
bool DigestAvailable() {
  IZavConnection* connection = TemplateServices().Connection();
  return !connection || ConnectionFlag(&IZavConnection::get_m_DigestAvailable) != 0;
}
bool EmailPermitted() { return ConnectionFlag(&IZavConnection::get_m_EmailErlaubt) != 0; }

} // namespace

CDlgSVDigestControl::CDlgSVDigestControl(bool digestMode, bool volltextAllowed, QWidget* parent)
    : QWidget(parent), m_digestMode(digestMode), m_volltextAllowed(volltextAllowed) {
  setObjectName(QStringLiteral("DigestControl"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_sofort = new QRadioButton(zui::loadString(IDS_SOFORT), this);
  m_gesammelt = new QRadioButton(zui::loadString(IDS_GESAMMELT), this);
  m_volltext = new QCheckBox(zui::loadString(IDS_ARTICLE_TEXT), this);
  m_settings = new CSvDigestSettingsControl(this);
  m_noTreffer = new QCheckBox(zui::loadString(IDS_EMPTY_MAILS), this);
  m_formatLabel = new QLabel(zui::loadString(IDS_FORMAT), this);
  m_format = new QComboBox(this);
  m_formatLabel->setBuddy(m_format);
  grid->addWidget(m_sofort, 0, 0, 1, 2);
  grid->addWidget(m_volltext, 0, 2);
  grid->addWidget(m_gesammelt, 1, 0, 1, 2);
  grid->addWidget(m_settings, 2, 1, 1, 2);
  grid->addWidget(m_noTreffer, 3, 1, 1, 2);
  grid->addWidget(m_formatLabel, 4, 1);
  grid->addWidget(m_format, 4, 2);
  grid->setColumnMinimumWidth(0, 16);
  if (!m_volltextAllowed) m_volltext->hide();
  // The formats are there from the start, also before a template's digest is shown.
  if (m_digestMode) m_format->addItems({QStringLiteral("HTML"), QStringLiteral("Nur Text")});

  // No template is known yet. SetSuchvorlage does not touch the enabling of the two buttons;
  // OnEmailChanged works it out again.
  m_sofort->setEnabled(EmailPermitted() && m_onlyAgencies && m_zustellung == 1);
  m_gesammelt->setEnabled(m_zustellung == 1 && DigestAvailable());
  SetZustellung(m_zustellung);
  UpdateVolltextCheck();
  EnableDigestSettings(true);
  // clicked comes from the user only, so SetZustellung can check a button without creating a
  // filter on the template.
  connect(m_sofort, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { OnSofort(); }); });
  connect(m_gesammelt, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { OnGesammelt(); }); });
}

bool CDlgSVDigestControl::GetEmailVolltext() const { return m_volltext->isChecked(); }

// Expects 0 or 1: the button is chosen by comparing with 0, while checking and saving compare with
// 1. What is enabled is left to the caller.
void CDlgSVDigestControl::SetZustellung(int zustellung) {
  m_zustellung = zustellung;
  (zustellung == 0 ? m_sofort : m_gesammelt)->setChecked(true);
}

void CDlgSVDigestControl::SetSuchvorlage(IZavSuchvorlage* suchvorlage) {
  m_suchvorlage = suchvorlage;
  m_settings->SetSuchvorlage(suchvorlage);
  m_onlyAgencies = HasOnlyAgenturQuellen(suchvorlage);
  const bool immediatePossible = EmailPermitted() && m_onlyAgencies;
  // A template with a digest filter gives 1. One without gives 0 if e-mail is permitted and its
  // sources are agencies only, otherwise 1. Without a template the choice stays as it was.
  if (suchvorlage) SetZustellung(DigestfilterOf(suchvorlage) || !immediatePossible ? 1 : 0);
  if (m_volltextAllowed) {
    if (CComPtr<IZavAlarmfilter> alarm = AlarmfilterOf(suchvorlage, false)) {
      LONG volltext = 0;
      Check(alarm->get_m_EmailVolltext(&volltext));
      m_volltext->setChecked(volltext != 0);
    }
  } else {
    m_volltext->hide();
  }
}

void CDlgSVDigestControl::FillFromSuchvorlage(IZavSuchvorlage* suchvorlage) {
  if (!m_digestMode) return;
  // The constructor has already added the two formats; without clearing, each call would add them
  // again. Index 0, HTML, remains when the template has no filter.
  m_format->clear();
  m_format->addItems({QStringLiteral("HTML"), QStringLiteral("Nur Text")});
  m_format->setCurrentIndex(0);
  LoadDigestfilter(DigestfilterOf(suchvorlage));
}

void CDlgSVDigestControl::LoadDigestfilter(IZavDigestfilter* filter) {
  m_settings->FillFromDigestfilter(filter);
  // Without a filter the schedule control has been told so, and format and empty-mail box keep
  // their values.
  if (!filter) return;
  CComBSTR format;
  Check(filter->get_m_EmailFormat(&format));
  m_format->setCurrentText(EmailFormatToText(QText(format)));
  LONG noTreffer = 0;
  Check(filter->get_m_EmailNoTreffer(&noTreffer));
  m_noTreffer->setChecked(noTreffer != 0);
}

// The template's filter stays until SaveDigestfilter deletes it, so switching back to collected
// before saving finds the schedule unchanged.
void CDlgSVDigestControl::OnSofort() {
  m_zustellung = 0;
  EnableDigestSettings(false);
  UpdateVolltextCheck();
}

void CDlgSVDigestControl::OnGesammelt() {
  m_zustellung = 1;
  EnableDigestSettings(true);
  UpdateVolltextCheck();
  // The click itself can put a filter on the template, before anything is saved.
  EnsureDigestfilter();
}

void CDlgSVDigestControl::EnsureDigestfilter() {
  // A collected delivery gives the template a filter with the defaults, once;
  // a schedule already on show (a chosen template's) stays as it is.
  if (!m_suchvorlage || DigestfilterOf(m_suchvorlage)) return;
  CComPtr<IZavDigestfilter> filter;
  Check(m_suchvorlage->MakeDigestfilter(&filter));
  // The call may succeed and still hand back nothing, so a null filter is reported as an error of
  // its own.
  if (!filter) Check(E_POINTER);
  Check(m_suchvorlage->putref_m_Digestfilter(filter));
  if (m_settings->ShowsFilter()) return;
  LoadDigestfilter(filter);
  // The caller may have enabled the settings while no filter was on show, which leaves the
  // schedule disabled; now that one is loaded it is done again.
  EnableDigestSettings(true);
}

// Unchecking e-mail disables both buttons and all settings but keeps m_zustellung, so checking it
// again brings the earlier choice back.
void CDlgSVDigestControl::OnEmailChanged(bool checked) {
  m_sofort->setEnabled(checked && EmailPermitted() && m_onlyAgencies);
  m_gesammelt->setEnabled(checked && DigestAvailable());
  bool digestOn = false;
  if (checked) {
    UpdateVolltextCheck();
    digestOn = m_zustellung == 1;
    // Collected is already chosen: the schedule shows the defaults rather
    // than an empty, unsavable one.
    if (digestOn && m_digestMode && DigestAvailable()) EnsureDigestfilter();
  } else {
    m_volltext->setEnabled(false);
  }
  EnableDigestSettings(digestOn);
}

// Collected delivery greys the box and keeps its mark. Immediate delivery shows it, usable only
// with agency sources, or, where full text is not allowed, hides and clears it so that
// GetEmailVolltext returns false.
void CDlgSVDigestControl::UpdateVolltextCheck() {
  if (m_zustellung != 0) {
    m_volltext->setEnabled(false); // the check mark stays
  } else if (m_volltextAllowed) {
    m_volltext->show();
    m_volltext->setEnabled(m_onlyAgencies);
  } else {
    m_volltext->hide();
    m_volltext->setEnabled(false);
    m_volltext->setChecked(false);
  }
}

void CDlgSVDigestControl::EnableDigestSettings(bool on) {
  if (!DigestAvailable()) on = false;
  // The schedule also needs a filter on show. With digests available, on set and no filter, the
  // format and the empty-mail box can be used but the schedule cannot.
  m_settings->EnableAll(on && m_settings->ShowsFilter());
  m_noTreffer->setEnabled(on);
  m_formatLabel->setEnabled(on);
  m_format->setEnabled(on);
}

bool CDlgSVDigestControl::CheckDigestSettings() {
  // Immediate delivery saves no schedule, so it passes unchecked.
  return m_zustellung != 1 || m_settings->CheckSettings();
}

bool CDlgSVDigestControl::SaveDigestfilter(const QString& address) {
  if (!m_suchvorlage) Check(E_POINTER);
  // SetSuchvorlage reads an existing filter as collected delivery, so one left behind would bring
  // that choice back the next time.
  if (m_zustellung != 1) {
    ErrorLevel level = None;
    Check(m_suchvorlage->DeleteDigestfilter(&level));
    return true;
  }
  // The schedule the user set goes into a new filter in place of the old one.
  CComPtr<IZavDigestfilter> filter;
  Check(m_suchvorlage->MakeDigestfilter(&filter));
  if (!filter) Check(E_POINTER);
  Check(m_suchvorlage->putref_m_Digestfilter(filter));
  // SaveToDigestfilter is handed no filter, which is why the new one is put on the template first.
  // False passes its refusal on to the caller.
  if (!m_settings->SaveToDigestfilter()) return false;
  Check(filter->put_m_Email(ToBstr(address)));
  Check(filter->put_m_EmailFormat(ToBstr(TextToEmailFormat(m_format->currentText()))));
  Check(filter->put_m_EmailNoTreffer(m_noTreffer->isChecked() ? 1 : 0));
  Check(filter->put_m_MaxTreffer(0));
  return true;
}
