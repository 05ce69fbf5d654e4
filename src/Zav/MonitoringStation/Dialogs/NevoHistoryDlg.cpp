#include "MonitoringStation/Dialogs/NevoHistoryDlg.h"

#include "middleware/interfaces/IZavNevoStatusHistory.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kHistoryCaption = 26480, kHistoryScopeLabel = 26481, kHistoryClose = 26482;
constexpr UINT kHistoryFirstScope = 774; // 774..777: the current hit, workflow, message, whole office
constexpr UINT kHistoryNote = 778, kHistoryDate = 779, kHistoryStatus = 780, kHistoryUser = 781;
constexpr UINT kHistoryMemo = 1829;

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

QString TimeText(IZavSuchzeit* time) {
  if (!time) return {};
  LONG day = 0, month = 0, year = 0, hour = 0, minute = 0;
  if (FAILED(time->get_m_Tag(&day)) || FAILED(time->get_m_Monat(&month)) || FAILED(time->get_m_Jahr(&year)) ||
      FAILED(time->get_m_Stunde(&hour)) || FAILED(time->get_m_Minute(&minute)))
    return {};
  return QString::asprintf("%.2d.%.2d.%.4d %.2d:%.2d", static_cast<int>(day), static_cast<int>(month),
                           static_cast<int>(year), static_cast<int>(hour), static_cast<int>(minute));
}

// The history as rows, read on the runner: its elements are the middleware's
// objects. However many the server sends, the newest kMaxHistoryRows are kept.
std::vector<QStringList> ReadHistory(IZavNevoStatusHistory* history) {
  std::vector<QStringList> rows;
  LONG count = 0;
  if (!history || FAILED(history->get_m_NrOfElements(&count))) return rows;
  const LONG first = std::max<LONG>(0, count - static_cast<LONG>(kMaxHistoryRows));
  for (LONG i = first; i < count; ++i) {
    CComPtr<IZavNevoStatusHistoryElement> element;
    if (FAILED(history->get_m_StatusHistoryElement(i, &element)) || !element) continue;
    CComPtr<IZavSuchzeit> time;
    if (FAILED(element->get_m_Time(&time))) time = nullptr;
    CComBSTR user, status, note;
    element->get_m_Benutzername(&user);
    element->get_m_Statustext(&status);
    element->get_m_Note(&note);
    rows.push_back({NevoHistoryCell(TimeText(time)), NevoHistoryCell(Text(user)), NevoHistoryCell(Text(status)),
                    NevoHistoryCell(Text(note))});
  }
  return rows;
}

// Where the hit stands in the search now: its own place when the row there
// is still this hit, else the row of the same message; -1 when it left.
LONG CurrentIndex(IZavSuche* search, IZavTreffer* hit) {
  LONG index = -1;
  if (SUCCEEDED(hit->get_m_IndexSuche(&index)) && index >= 0) {
    CComPtr<IZavTreffer> there;
    if (SUCCEEDED(search->get_m_Treffer(index, 0, &there)) && there.IsEqualObject(hit)) return index;
  }
  CComBSTR key;
  if (FAILED(hit->get_m_UniKey(&key)) || key.Length() == 0) return -1;
  CComPtr<IZavTreffer> same;
  index = -1;
  if (FAILED(search->FindSameUnikey(hit, FALSE, &same)) || !same || FAILED(same->get_m_IndexSuche(&index))) return -1;
  return index;
}

} // namespace

QString NevoStatusText(const QString& raw) {
  struct Word {
    const char16_t* word;
    UINT text;
  };
  static constexpr Word kWords[] = {
      {u"ERZEUGT", 26640},         {u"GEFILTERT", 26641},         {u"EMPFANGEN_NEVO", 26642},
      {u"EMPFANGEN_ZAV", 26643},   {u"VERSCHOBEN", 26644},        {u"KOPIE", 26645},
      {u"VERSENDET_EMAIL", 26646}, {u"VERSENDET_EMAIL_LEER", 26647}, {u"VERSENDET_NEVO", 26648},
      {u"VERSENDET_ZAV", 26649},   {u"VERSENDET_VEM_LOKAL", 26650}, {u"VERSENDET_ZORB_LOKAL", 26651},
      {u"VERSENDET_ZORB", 26652},  {u"AUSGEDRUCKT", 26653},
  };
  const QString text = raw.trimmed();
  const qsizetype blank = text.indexOf(u' ');
  const QString word = blank < 0 ? text : text.left(blank);
  const QString rest = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
  for (const Word& known : kWords)
    if (word == QStringView(known.word)) {
      const QString shown = zui::loadString(known.text);
      if (shown.isEmpty()) break;
      return rest.isEmpty() ? shown : shown + u' ' + rest;
    }
  return raw;
}

QString NevoHistoryCell(QString text) {
  text.replace(u"\r\n"_qs, u" "_qs);
  text.replace(u'\n', u' ');
  text.replace(u'\t', u' ');
  return text;
}

NevoHistoryStatus NevoHistoryScopeOf(const QString& text) {
  for (UINT i = 0; i < 4; ++i)
    if (text == zui::loadString(kHistoryFirstScope + i)) return static_cast<NevoHistoryStatus>(EHSSingleMessage + i);
  return EHSSingleMessage;
}

CNevoHistoryDlg::CNevoHistoryDlg(IZavSuche* search, IZavTreffer* hit, LONG hitIndex, IZavNevoConnection* station,
                                 CStationJobs& jobs, bool kiv, QWidget* parent)
    : QDialog(parent), m_pSuche(search), m_hit(hit), m_nTrefferIndex(hitIndex), m_station(station), m_jobs(jobs) {
  setObjectName(QStringLiteral("NevoHistoryDlg"));
  setWindowTitle(zui::loadString(kHistoryCaption));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(zui::loadString(kHistoryScopeLabel), this));
  m_scope = new QComboBox(this);
  for (UINT i = 0; i < 4; ++i) m_scope->addItem(zui::loadString(kHistoryFirstScope + i));
  top->addWidget(m_scope, 1);
  layout->addLayout(top);
  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({zui::loadString(kHistoryDate), zui::loadString(kHistoryUser),
                           zui::loadString(kHistoryStatus), zui::loadString(kiv ? kHistoryMemo : kHistoryNote)});
  const int widths[] = {100, 120, 400, 275};
  for (int column = 0; column < 4; ++column) m_list->header()->resizeSection(column, widths[column]);
  layout->addWidget(m_list, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  m_closeButton = new QPushButton(zui::loadString(kHistoryClose), this);
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(m_closeButton);
  layout->addLayout(bottom);
  resize(900, 360);
  m_scope->setCurrentIndex(0);
  connect(m_scope, &QComboBox::currentIndexChanged, this, [this](int) { OnScopeChanged(); });
  OnScopeChanged();
}

CNevoHistoryDlg::~CNevoHistoryDlg() {
  ++m_generation; // an answer still on its way finds no window to go to
}

void CNevoHistoryDlg::OnScopeChanged() {
  if (!m_pSuche || (!m_hit && m_nTrefferIndex < 0)) return;
  const NevoHistoryStatus scope = NevoHistoryScopeOf(m_scope->currentText());
  CComPtr<IZavSuche> search = m_pSuche;
  CComPtr<IZavNevoConnection> station = m_station;
  CComPtr<IZavTreffer> known = m_hit;
  const LONG asked = m_nTrefferIndex;
  ++m_fetches;
  m_fetching = AskStation<NevoHistoryRows>(
      m_jobs, zui::windowId(this), WM_NEVO_HISTORY, ++m_generation, [search, station, known, asked, scope] {
        CPollerLockScope lock(station);
        NevoHistoryRows result;
        result.hit = known;
        if (!result.hit) zav::com::Check(search->get_m_Treffer(asked, 0, &result.hit));
        const LONG index = result.hit ? CurrentIndex(search, result.hit) : -1;
        if (index < 0) {
          result.gone = true;
          return result;
        }
        CComPtr<IZavNevoStatusHistory> history;
        zav::com::Check(search->GetNevoStatusHistory(index, scope, &history));
        result.rows = ReadHistory(history);
        return result;
      });
}

LRESULT CNevoHistoryDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_NEVO_HISTORY) return 0;
  StationResult<NevoHistoryRows>* result = CurrentResult<NevoHistoryRows>(message, m_generation);
  if (!result) return 1; // an earlier scope's answer
  m_fetching = false;
  if (result->Failed()) {
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return 1;
  }
  if (!m_hit) m_hit = result->value.hit;
  m_list->clear();
  // A message that left the list shows no other message's history.
  if (result->value.gone) return 1;
  for (QStringList row : result->value.rows) {
    // The server keeps its status words; they are shown in the session's language here.
    if (row.size() > 2) row[2] = NevoStatusText(row[2]);
    m_list->addTopLevelItem(new QTreeWidgetItem(row));
  }
  // The date is read whole, whatever the font.
  m_list->resizeColumnToContents(0);
  if (m_list->columnWidth(0) < 100) m_list->setColumnWidth(0, 100);
  return 1;
}
