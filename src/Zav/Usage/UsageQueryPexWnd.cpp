/*
 * Runs the press-release usage window from the choice of senders to the finished report. OnGo
 * claims the shared query object, writes and checks the period, and starts a worker; the worker's
 * answer comes back through onAppMessage to OnAnswer, which fills the fields and enables Copy and
 * Print. Both of these build their text from the stored result and the senders and dates kept with
 * it, not from the current state of the controls. m_running blocks a second Go, and m_generation
 * ties an answer to the Go that asked for it.
 */
#include "Usage/UsageQueryPexWnd.h"

#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "Usage/UQEdit.h"
#include "Usage/UsageColours.h"
#include "Usage/UsagePeriod.h"
#include "Usage/UsageQueryStart.h"
#include "Usage/UsageReportOutput.h"
#include "Usage/UsageStrings.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

namespace {
namespace ids = usage::ids;
using usage::ids::S;
constexpr int kSenderListId = 1241;
} // namespace

CUsageQueryPexWnd::CUsageQueryPexWnd(UsagePexWindowContext context, QWidget* parent)
    : CDialogX(parent), m_context(std::move(context)) {
  setWindowTitle(S(ids::PexCaption));
  resize(640, 470);
  m_headline = new QLineEdit(this); // children of the window
  m_headline->setReadOnly(true);
  m_headline->setGeometry(10, 10, 620, 24);
  m_selectAll = new QCheckBox(S(ids::Sender), this);
  m_selectAll->setGeometry(10, 40, 200, 22);
  m_senders = new CCheckListCtrl(this);
  m_senders->setProperty("controlId", kSenderListId);
  m_senders->setGeometry(10, 64, 200, 130);
  m_band = new CZavZeitbandCtrlDlg(this, m_context.times);
  // The band gets the height it asks for, but at least 100.
  m_band->setGeometry(220, 40, 410, std::max(100, m_band->sizeHint().height()));
  m_header = new CUQEdit(50, this);
  m_header->setGeometry(10, 204, 620, 24);
  m_lines = new CUQEdit(50, this);
  m_lines->setGeometry(10, 230, 620, 166);
  m_sum = new CUQEdit(50, this);
  m_sum->setGeometry(10, 398, 620, 24);
  auto button = [this](UINT textId, QRect rect) {
    auto* b = new QPushButton(S(textId), this);
    b->setGeometry(rect);
    return b;
  };
  m_go = button(ids::Go, {246, 432, 90, 28});
  m_go->setDefault(true);
  m_copy = button(ids::PexCopy, {342, 432, 90, 28});
  m_print = button(ids::Print, {438, 432, 90, 28});
  m_close = button(ids::Close, {534, 432, 96, 28});
  connect(m_go, &QPushButton::clicked, this, &CUsageQueryPexWnd::OnGo);
  connect(m_copy, &QPushButton::clicked, this, &CUsageQueryPexWnd::OnCopy);
  connect(m_print, &QPushButton::clicked, this, &CUsageQueryPexWnd::OnPrint);
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
  // F1 anywhere in the window, the report fields included, opens its help topic.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { ShowContextHelp(this, kHelpContext); });
  help->setContext(Qt::WindowShortcut);
  // The clicked signal comes from the user only, not from setChecked, so OnSenderItemChanged can
  // set this box without starting the handler again.
  connect(m_selectAll, &QCheckBox::clicked, this, [this](bool on) {
    m_senders->SetCheck(-1, on);
    OnSenderItemChanged();
  });

  m_headline->setText(m_context.query ? usage::QueryText(m_context.query, &IZavRechercheVD::get_m_Kunde)
                                      : S(ids::NoPexQuery));
  if (m_context.query) {
    LONG count = 0;
    // When the count can't be read the list stays empty and the window still opens; a single name
    // that fails is skipped.
    if (FAILED(m_context.query->get_m_NrOfAllEinsender(&count))) count = 0;
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      if (FAILED(m_context.query->get_m_AllEinsender(i, &name))) continue;
      const QString text = QString::fromStdU16String(std::u16string(name.view()));
      int at = 0;
      while (at < m_senders->GetItemCount() && QString::localeAwareCompare(m_senders->GetItemText(at), text) <= 0) ++at;
      // The loop above walks past every name that sorts before or equal to the new one, which
      // keeps the list in the locale's order and puts equal names behind each other.
      m_senders->InsertItem(at, text, nullptr, true);
    }
  }
  usage::InitPeriods(*m_band, m_context.query, m_context.times);
  usage::ApplyColours(*m_band, {});
  m_header->setPlainText(S(ids::PexHeader));
  m_copy->setEnabled(false);
  m_print->setEnabled(false);
  // Brings the select-all box and Go in line with the rows just inserted; it needs both controls
  // and the filled list.
  OnSenderItemChanged();
  connect(m_lines, &CUQEdit::FontIndexChosen, this, [this] { FitFields(); });
  AddAnchor(m_headline, 0, 0, 100, 0);
  AddAnchor(m_band, 0, 0, 100, 0);
  AddAnchor(m_header, 0, 0, 100, 0);
  AddAnchor(m_lines, 0, 0, 100, 100);
  AddAnchor(m_sum, 0, 100, 100, 100);
  for (QPushButton* b : {m_go, m_copy, m_print, m_close}) AddAnchor(b, 100, 100, 100, 100);
}

CUsageQueryPexWnd::~CUsageQueryPexWnd() = default;

CUQEdit* CUsageQueryPexWnd::Field(int id) const {
  switch (id) {
    // The header, lines and sum answer to the same ids as the document fields of the usage window.
    case 1177: return m_header;
    case 1179: return m_lines;
    case 1180: return m_sum;
    default: return nullptr;
  }
}

QString CUsageQueryPexWnd::Headline() const { return m_headline->text(); }

void CUsageQueryPexWnd::UpdateGo() {
  bool any = false;
  // The loop ends at the first checked sender, as one is enough to allow a Go.
  for (int i = 0; i < m_senders->GetItemCount() && !any; ++i) any = m_senders->GetCheck(i);
  m_go->setEnabled(any && !m_running);
}

void CUsageQueryPexWnd::OnSenderItemChanged() {
  int checked = 0;
  for (int i = 0; i < m_senders->GetItemCount(); ++i) checked += m_senders->GetCheck(i) ? 1 : 0;
  // The test for more than 0 keeps the box off for an empty list, where 0 checked of 0 rows would
  // otherwise count as all.
  m_selectAll->setChecked(checked > 0 && checked == m_senders->GetItemCount());
  UpdateGo();
}

void CUsageQueryPexWnd::OnGo() {
  if (!m_context.query || m_running) return;
  // As in the usage window: nothing changes before the shared query object is this window's.
  usage::QueryClaim claim = usage::ClaimForGo(this, m_context.query.p);
  // From here on each early return drops the claim, whose destructor frees the query object for
  // the next Go.
  if (!claim) return;
  const QString today = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_AktuellesDatum);
  const QString minDate = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_MinDatum);
  if (!usage::ApplyPeriod(this, *m_band, m_context.query)) return;
  // The period is read back from the query object, so the checks below and the report see the
  // dates as the query holds them.
  const QString from = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_From);
  const QString until = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_Until);
  // Dates in the form YYYYMMDD sort as text in calendar order: with an earliest date of 20200101,
  // a start of 20191231 is refused. If the earliest date can't be read it is empty, and this check
  // lets each start pass.
  if (minDate > from) {
    zui::messageBox(this, usage::DateMessage(ids::FromOnly, minDate), QString(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (today < until) {
    // An empty current date sorts before any other text, so a date that could not be read ends
    // here, with its own message because there is no date to show.
    if (today.isEmpty()) zui::messageBox(this, ids::NoData, MB_OK | MB_ICONINFORMATION);
    else zui::messageBox(this, usage::DateMessage(ids::UntilOnly, today), QString(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::vector<QString> senders;
  QStringList texts;
  for (int i = 0; i < m_senders->GetItemCount(); ++i)
    if (m_senders->GetCheck(i)) {
      senders.push_back(m_senders->GetItemText(i));
      texts << m_senders->GetItemText(i);
    }
  // Kept apart from m_shownAsked until the answer arrives, so a Go that fails or brings no result
  // leaves the shown report with its own senders and dates.
  m_asked = {texts.join(QStringLiteral(", ")), from, until};
  // The worker gets its own copy of the senders and does not touch the window's controls, since
  // the window may close while the query runs.
  usage::StartQuery(this, std::move(claim), m_context.query, m_context.start, WM_PEX_ANSWER, {m_running, m_generation, [this] { UpdateGo(); }},
                    [senders](const CComPtr<IZavRechercheVDPEX>& query) { return usage::RunPexQuery(query, senders); });
}

LRESULT CUsageQueryPexWnd::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_CHECKLIST_CHANGED: OnSenderItemChanged(); return 1;
    case WM_PEX_ANSWER: OnAnswer(message); return 1;
    default: return 0;
  }
}

void CUsageQueryPexWnd::OnAnswer(zui::AppMessage& message) {
  // StartQuery raises m_generation with each start, so an answer carrying another number is
  // dropped before it changes the running state or the report.
  if (message.wParam != m_generation) return;
  m_running = false;
  // Runs before the payload is looked at, so Go becomes available again also after an answer
  // without content.
  UpdateGo();
  const auto* answer = message.payloadAs<usage::PexAnswer>();
  if (!answer) return;
  if (answer->result) {
    // A query without a result keeps the last one shown.
    m_result = answer->result;
    m_shownAsked = m_asked;
    m_lines->setPlainText(usage::PexLines(*m_result));
    m_sum->setPlainText(usage::FormatPexLine(m_result->sum, true, true));
    m_copy->setEnabled(true);
    m_print->setEnabled(true);
  }
  if (!answer->error.isEmpty()) zui::messageBox(this, answer->error, QString(), MB_OK | MB_ICONERROR);
}

// Reads m_result without a test, so callers must first make sure that there is one, as OnCopy and
// OnPrint do. The headers are marked up with the same line break that the report body gets.
QString CUsageQueryPexWnd::ReportText() const {
  usage::ReportQuery q;
  q.present = m_context.query != nullptr;
  if (q.present) {
    q.kunde = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_Kunde);
    // The period the shown result was asked for, not one a later Go refused.
    q.from = m_shownAsked.from;
    q.until = m_shownAsked.until;
  }
  usage::ReportHead head = usage::BuildPexHead(q, m_shownAsked.senders);
  const QString nl = usage::MarkupBreak();
  head.head = usage::MarkupHead(head.head, nl);
  head.documentHeader = usage::MarkupHead(head.documentHeader, nl);
  return usage::BuildPexTextReport(head, *m_result, nl, usage::MarkupColumnsOn(), usage::MarkupColumnsOff(), true);
}

void CUsageQueryPexWnd::OnCopy() {
  if (!m_result) return;
  std::unique_ptr<QMimeData> data = usage::MarkedUpReportMime(ReportText());
  if (m_context.clipboard) m_context.clipboard(std::move(data));
  else PutOnClipboard(std::move(data));
}

void CUsageQueryPexWnd::OnPrint() {
  if (!m_result) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Verbrauchsauskunft Pex"));
  // A printer chooser given in the context replaces the print dialog, and the report is then
  // printed with zero margins instead of the saved ones. Cancelling ends the print without a
  // message.
  const bool chosen = m_context.choosePrinter ? m_context.choosePrinter(printer) : ChooseUsagePrinter(printer, this);
  if (!chosen) return;
  if (!printer.isValid()) {
    zui::messageBox(this, ids::PrinterFailed, MB_OK | MB_ICONERROR);
    return;
  }
  const zui::Rect margins = m_context.choosePrinter ? zui::Rect{} : UsagePrintMargins();
  if (!usage::PrintReportTexts(printer, {ReportText()}, margins))
    zui::messageBox(this, ids::DocumentFailed, MB_OK | MB_ICONERROR);
}

void CUsageQueryPexWnd::FitFields() {
  // The header and sum follow the lines' size: all three hold the same
  // columns, so the header's line fits whenever the lines' do.
  const int index = m_lines->GetFontIndex();
  m_header->SetFixedFontIndex(index);
  m_sum->SetFixedFontIndex(index);
}

void CUsageQueryPexWnd::resizeEvent(QResizeEvent* event) {
  CDialogX::resizeEvent(event);
  // m_lines is null until the constructor makes it, so a resize before that gets only the base
  // class's handling.
  if (m_lines) FitFields();
}
