/*
 * Lets the user choose a from and a to time on a horizontal band, by dragging two handles, typing
 * into edits, picking from a calendar or clicking named points. User actions go to m_model, which
 * holds the times and the points of the scale and calls back through the view methods
 * (OnScaleBuilt, OnTimesChanged, OnUserChanged) to bring the window up to date. LayoutControls
 * computes m_layout, and handles, labels, ticks and hit tests take their pixels from it, so it has
 * to run before them. A drag keeps its result in the model as a recent time until CommitDrag takes
 * it over. The parent hears of changes through WM_ZEITBAND_CHANGED, and a clock timer reloads the
 * model so that times relative to now stay current.
 */
#include "SearchControls/ZavZeitbandCtrlDlg.h"

#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/html/HTMLStatic.h"
#include "FrameSupport/ZavTipWindow.h"
#include "SearchControls/DateTimeEdit.h"
#include "SearchControls/DragButton.h"
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/SearchInputStrings.h"
#include "SearchControls/SearchLocale.h"
#include "SearchControls/ZavDateTimeCtrl.h"
#include "SearchControls/ZeitbandPictures.h"
#include "SearchControls/ZeitbandTrace.h"
#include "uikit/Color.h"
#include "uikit/DialogTemplate.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>

namespace {

// A label text with its "&" mnemonic as an underlined letter (HTML), without a shortcut.
QString MnemonicShown(const QString& text) {
  // The pieces are escaped one by one because the result is shown as rich text. "V&on" gives
  // "V<u>o</u>n". A text without "&", or with its first "&" as the last character, is returned
  // escaped but otherwise unchanged.
  const qsizetype at = text.indexOf(u'&');
  if (at < 0 || at + 1 >= text.size()) return text.toHtmlEscaped();
  return text.left(at).toHtmlEscaped() + QStringLiteral("<u>") + QString(text[at + 1]).toHtmlEscaped() + QStringLiteral("</u>") +
         text.mid(at + 2).toHtmlEscaped();
}

constexpr UINT kTipTimer = 5;
constexpr int kTipTimeoutMs = 7000;
// Half of this width is 8 in integer division. OnDragButtonMove shifts the pointer by that much
// and OnBandPress shifts it the other way for the caps, so the two must stay in step.
constexpr int kHandleWidth = 17;
const QColor kTrackColour(193, 183, 157);
const QColor kTickColour(96, 88, 70);
const QColor kTickOnBand(214, 228, 246);


} // namespace

// Builds the child controls first and connects the model last, since the model's callbacks reach
// into the handles, edits and labels. The colours start as system colours until SetColors replaces
// them.
CZavZeitbandCtrlDlg::CZavZeitbandCtrlDlg(QWidget* parent, const SuchzeitSource& source)
    : QWidget(parent), m_model(source), m_clrBack(zui::GetSysColor(zui::COLOR_WINDOW)),
      m_clrText(zui::GetSysColor(zui::COLOR_WINDOWTEXT)), m_clrLink(zui::GetSysColor(zui::COLOR_WINDOWTEXT)),
      m_clrLinkHover(zui::GetSysColor(zui::COLOR_WINDOWTEXT)), m_timers(this, [this](UINT id) { OnTimer(id); }) {
  setObjectName(QStringLiteral("CZavZeitbandCtrlDlg"));
  m_fontNormal = font();
  m_fontBold = font();
  m_fontBold.setBold(true);

  m_handleFrom = new CXTDragButton(this);
  m_handleTo = new CXTDragButton(this);
  m_dateFrom = new CDateEdit(this);
  m_timeFrom = new CTimeEdit(this);
  m_calendarFrom = new CZavButton(this);
  m_dateTo = new CDateEdit(this);
  m_timeTo = new CTimeEdit(this);
  m_calendarTo = new CZavButton(this);
  m_pickerFrom = new CZavDateTimeCtrl(this);
  m_pickerTo = new CZavDateTimeCtrl(this);
  // The labels only show their mnemonics: the main window's accelerators of
  // the same keys (Alt+O, Alt+I) focus the fields, and a label shortcut beside
  // them would make both ambiguous, so that neither fired.
  m_labelFrom = new QLabel(this);
  m_labelTo = new QLabel(this);
  RetranslateLabels();
  // The listener captures this window and is therefore removed in the destructor. New label texts
  // can have another width, hence the new layout.
  m_languageListener = zui::addLanguageListener([this] {
    RetranslateLabels();
    LayoutControls();
  });
  for (QLabel* label : {m_labelFrom, m_labelTo}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextFormat(Qt::RichText);
  }
  // These four are treated alike for colours, frames, focus and painting. The list holds plain
  // widgets that are cast to QLineEdit in several places, so whatever is added here must derive
  // from it. The event filter turns their focus changes into OnEditFocusIn and OnEditFocusOut.
  m_arEdits = {m_dateFrom, m_dateTo, m_timeFrom, m_timeTo};
  for (QWidget* edit : m_arEdits) {
    edit->installEventFilter(this);
    static_cast<QLineEdit*>(edit)->setAlignment(Qt::AlignHCenter);
  }
  m_dateFrom->setObjectName(QStringLiteral("DateFrom"));
  m_dateTo->setObjectName(QStringLiteral("DateTo"));
  m_timeFrom->setObjectName(QStringLiteral("TimeFrom"));
  m_timeTo->setObjectName(QStringLiteral("TimeTo"));

  // The ids given here are the ones that m_nDragSlider is compared with; -1 there means that no
  // handle is being dragged.
  m_handleFrom->SetSlider(kIdVonHandle, this);
  m_handleTo->SetSlider(kIdBisHandle, this);
  for (CXTDragButton* handle : {m_handleFrom, m_handleTo}) {
    handle->SetEnterCommand(kStartSearchCommand);
    handle->setFocusPolicy(Qt::StrongFocus);
    handle->resize(kHandleWidth, 20);
  }
  UpdateHandleImages();
  for (CZavButton* button : {m_calendarFrom, m_calendarTo}) {
    button->SetImage(ZeitbandImage(ZeitbandPicture::Calendar), 1, true);
    button->SetArrowClick(true);
  }
  connect(m_calendarFrom, &QPushButton::clicked, this, [this] { OnCalendarButton(true); });
  connect(m_calendarTo, &QPushButton::clicked, this, [this] { OnCalendarButton(false); });
  // Wires both pickers with the same code. The lambdas take the side by value because the loop
  // variable is gone by the time they run.
  for (bool from : {true, false}) {
    CZavDateTimeCtrl* picker = from ? m_pickerFrom : m_pickerTo;
    picker->onDropDown = [this, from] {
      if (from) ZbTraceDate(u"ZEITBAND ---CZavZeitbandCtrlDlg::OnDtnDropdownDatetimepickerVon/1 m_dtFrom=%s", m_model.m_dtFrom);
      // Both sides are read, not just the one being opened, so that the model's dates match the
      // texts in the edits before the calendar takes its selection from them. m_dtDateTemp then
      // starts as the opened side's date, and closing the calendar without a new pick hands back
      // that same date.
      for (bool side : {true, false}) {
        COleDateTime read;
        ReadEdits(side, read);
        (side ? m_model.m_dtFrom : m_model.m_dtTo) = read;
      }
      CZavDateTimeCtrl* open = from ? m_pickerFrom : m_pickerTo;
      open->SetMonthCalendarSelection(from ? m_model.m_dtFrom : m_model.m_dtTo);
      m_model.m_dtDateTemp = from ? m_model.m_dtFrom : m_model.m_dtTo;
      if (from) ZbTraceDate(u"ZEITBAND ---CZavZeitbandCtrlDlg::OnDtnDropdownDatetimepickerVon/3 m_dtDateTemp=%s",
                            m_model.m_dtDateTemp);
    };
    // A change in the open calendar is only remembered. The model takes it over in onCloseUp, so
    // browsing through days does not move the band.
    picker->onDateTimeChange = [this, from](const COleDateTime& value) {
      m_model.m_dtDateTemp = value;
      ZbTraceDate(from ? u"ZEITBAND --- CZavZeitbandCtrlDlg::OnDtnChangeVon m_dtDateTemp=%s"
                       : u"ZEITBAND --- CZavZeitbandCtrlDlg::OnDtnChangeBis m_dtDateTemp=%s",
                  value);
    };
    // Escape leaves the times as they were. Otherwise the remembered value goes to the model with
    // the date flag but not the time flag, because a calendar chooses a day and has no say over
    // the clock time.
    picker->onCloseUp = [this, from](bool escape) {
      if (!escape)
        m_model.NewAbsValueEntered(m_model.m_dtDateTemp,
                                   (from ? CZeitbandModel::kPartFrom : CZeitbandModel::kPartTo) | CZeitbandModel::kPartDate,
                                   true);
    };
  }
  // Each call puts its second widget behind its first, so the calls have to follow the chain: both
  // handles, then date, time and calendar of the from side, then the same for the to side.
  setTabOrder(m_handleFrom, m_handleTo);
  setTabOrder(m_handleTo, m_dateFrom);
  setTabOrder(m_dateFrom, m_timeFrom);
  setTabOrder(m_timeFrom, m_calendarFrom);
  setTabOrder(m_calendarFrom, m_dateTo);
  setTabOrder(m_dateTo, m_timeTo);
  setTabOrder(m_timeTo, m_calendarTo);

  m_tip = std::make_unique<CZavTipWindow>();
  m_tip->hide();
  // From here on the model may call back into this window, so the controls it touches have to
  // exist by now.
  m_model.SetView(this);
  UpdateEditColours();
  LayoutControls();
  // The first tick comes after 50 ms and loads the model's data; OnTimer then sets the following
  // ticks by the clock.
  m_timers.SetTimer(kClockTimer, 50);
}

CZavZeitbandCtrlDlg::~CZavZeitbandCtrlDlg() {
  // The child widgets are deleted by the QWidget base destructor, when the members of this class,
  // the model among them, are already gone. Listener, timers, filters and view are therefore
  // detached here, so that no late call lands in a half-destroyed window.
  zui::removeLanguageListener(m_languageListener);
  m_timers.killAll();
  // The edits lose their focus as they go: nothing is taken over any more.
  for (QWidget* edit : m_arEdits) edit->removeEventFilter(this);
  m_model.SetView(nullptr);
}

QSize CZavZeitbandCtrlDlg::sizeHint() const {
  // The height is the larger of the template's size and two rows of edits. With edits 22 pixels
  // high, the rows need 2 * 22 + 4 = 48 pixels, or 56 with flat edits, whose painted frames take 2
  // pixels above and below each.
  const zui::Rect size = zui::MapDialogRect(zui::Rect(0, 0, 438, 31), zui::DialogBaseUnits(font()));
  const int e = m_bFlatEdits ? 2 : 0;
  const int edit = m_dateFrom ? m_dateFrom->sizeHint().height() : 22;
  return QSize(size.Width(), std::max(size.Height(), 2 * edit + 4 * e + 4));
}

// --- the owner's operations ---------------------------------------------------------------

void CZavZeitbandCtrlDlg::SetTimePresets(const std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>>& presets) {
  m_model.SetTimePresets(presets);
  LayoutControls();
}

void CZavZeitbandCtrlDlg::SetShowTime(bool show) {
  ZbTrace(u"ZEITBAND --- CZavZeitbandCtrlDlg::SetShowTime");
  // The layout has to follow, since it decides whether the time edits are visible and how much
  // room is left for the track.
  m_model.SetShowTime(show);
  LayoutControls();
}

void CZavZeitbandCtrlDlg::FocusFirstHandle() { m_handleFrom->setFocus(Qt::OtherFocusReason); }

bool CZavZeitbandCtrlDlg::SetColors(COLORREF background, COLORREF text, const SelectionColors& selection,
                                    COLORREF frame, COLORREF link, COLORREF linkHover, int linkUnderline) {
  bool changed = false;
  // Stores a value only if it differs and notes that something changed. The result tells the
  // caller whether the call had any effect, and without a change the edits, links and window are
  // left alone.
  auto take = [&changed](auto& member, const auto& value) {
    if (member == value) return;
    member = value;
    changed = true;
  };
  take(m_clrBack, background);
  take(m_clrText, text);
  if (!m_clrStored.SameSelection(selection)) {
    m_clrStored = selection;
    changed = true;
  }
  take(m_clrFrame, frame);
  take(m_clrLink, link);
  take(m_clrLinkHover, linkHover);
  take(m_nLinkUnderline, linkUnderline);
  if (changed) {
    UpdateEditColours();
    // Links keep their own copy of the colours, so existing ones have to be updated here;
    // RebuildLinks gives the same values to new ones.
    for (CHTMLStatic* label : m_arLinks) {
      label->m_bkColor = label->m_hotBkColor = m_clrBack;
      label->m_linkColor = m_clrLink;
      label->m_hoverColor = m_clrLinkHover;
      label->m_linkUnderline = m_nLinkUnderline != 0;
      label->update();
    }
    update();
  }
  return changed;
}

void CZavZeitbandCtrlDlg::SetFlatEdits(bool flat) {
  m_bFlatEdits = flat;
  // A flat edit gives up its own frame. paintEvent draws one around it instead, in a colour that
  // shows the focus.
  for (QWidget* edit : m_arEdits) static_cast<QLineEdit*>(edit)->setFrame(!flat);
  LayoutControls();
}

// --- layout -------------------------------------------------------------------------------

void CZavZeitbandCtrlDlg::LayoutControls() {
  // Measures the fonts and edits, lets LayoutZeitband compute the rectangles and then places the
  // controls. MoveSliders and LayoutLabels come last because they convert times into pixels with
  // the new m_layout; run earlier, they would use the old track. It is called again after a change
  // of size, language, edit style, presets or scale.
  if (!m_dateFrom || !m_pickerFrom) return;
  const QFontMetrics metrics(font());
  ZeitbandLayoutInput in;
  in.clientWidth = width();
  in.editHeight = m_dateFrom->sizeHint().height();
  in.dateEditWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + 14;
  in.timeEditWidth = metrics.horizontalAdvance(QStringLiteral("00:00")) + 14;
  // The labels turn bold for absolute times: room for that.
  const QFontMetrics bold(m_fontBold);
  in.labelWidth = std::max(bold.horizontalAdvance(m_labelFrom->text().remove(QLatin1Char('&'))),
                           bold.horizontalAdvance(m_labelTo->text().remove(QLatin1Char('&')))) + 2;
  in.flatEdits = m_bFlatEdits;
  in.showTime = m_model.m_bShowTime != 0;
  in.zuletAvailable = m_model.m_bZuletAvailable;
  m_layout = LayoutZeitband(in);
  m_timeFrom->setVisible(m_layout.timeShown);
  m_timeTo->setVisible(m_layout.timeShown);
  if (m_layout.timeShown) {
    m_timeFrom->setGeometry(m_layout.timeFrom);
    m_timeTo->setGeometry(m_layout.timeTo);
  }
  m_pickerFrom->setGeometry(m_layout.pickerFrom);
  m_pickerTo->setGeometry(m_layout.pickerTo);
  // Calendar button and picker share one rectangle. OnCalendarButton puts the picker there again
  // and shows it when the button is clicked.
  m_calendarFrom->setGeometry(m_layout.pickerFrom);
  m_calendarTo->setGeometry(m_layout.pickerTo);
  m_dateFrom->setGeometry(m_layout.dateFrom);
  m_dateTo->setGeometry(m_layout.dateTo);
  m_labelFrom->setGeometry(m_layout.labelFrom);
  m_labelTo->setGeometry(m_layout.labelTo);
  // This sets only the vertical place and the size. The handles keep their x until MoveSliders
  // works it out from the times, and they stay there if a side has no time yet.
  for (CXTDragButton* handle : {m_handleFrom, m_handleTo})
    handle->setGeometry(handle->x(), m_layout.track.top(), kHandleWidth, m_layout.track.height());
  MoveSliders();
  LayoutLabels();
  update();
}

QRect CZavZeitbandCtrlDlg::PointRectOf(const CTimePoint& point) const {
  // The one conversion from a point's position to pixels. Handles, labels, ticks and the search
  // for the nearest point go through it, which keeps what is drawn and what is hit in agreement.
  return PointRect(point.m_dPos, m_model.m_bZuletSelected, m_layout.track);
}

QRect CZavZeitbandCtrlDlg::HandleRectFor(const CTimePoint& point, bool isFrom) const {
  return HandleRectForPoint(PointRectOf(point), isFrom, QSize(kHandleWidth, m_layout.track.height()));
}

void CZavZeitbandCtrlDlg::MoveSliders() {
  // Puts both handles at their times but keeps them from overlapping: with the from handle at 100
  // and 17 wide, the to handle starts at 117 or further right, even if both times are equal.
  // Nothing moves until both sides have a time.
  if (!m_model.m_VonZeit.m_pZeit || !m_model.m_BisZeit.m_pZeit) return;
  ZbTrace(u"ZEITBAND ---CZavZeitbandCtrlDlg::_MoveSliders");
  const QRect from = HandleRectFor(m_model.m_VonZeit, true);
  QRect to = HandleRectFor(m_model.m_BisZeit, false);
  if (to.left() < from.left() + from.width()) to.moveLeft(from.left() + from.width());
  m_handleFrom->setGeometry(from);
  m_handleTo->setGeometry(to);
}

void CZavZeitbandCtrlDlg::RetranslateLabels() {
  m_labelFrom->setText(MnemonicShown(zui::loadString(searchinput::IDS_LABEL_VON)));
  m_labelTo->setText(MnemonicShown(zui::loadString(searchinput::IDS_LABEL_BIS)));
}

QString CZavZeitbandCtrlDlg::LabelText(const CTimePoint& point) const {
  // A missing time gives an empty text. The point JETZT takes the name m_strZuletName while that
  // end is selected and it equals the last point of the scale. Other named times show their name,
  // and absolute ones are written out, such as "5.3.2024 07:05": day and month without a leading
  // zero, hour and minute with two digits.
  IZavSuchzeit* time = point.m_pZeit;
  if (!time) return {};
  if (m_model.m_bZuletSelected && SuchzeitHasKuerzel(time, u"JETZT") && !m_model.m_tpCurrent.empty() &&
      SuchzeitCompare(time, m_model.m_tpCurrent.back().m_pZeit) == 0)
    return m_model.m_strZuletName;
  if (!SuchzeitIsAbsolute(time)) return SuchzeitName(time);
  const SuchzeitFields f = ReadSuchzeitFields(time);
  QString text = QStringLiteral("%1.%2.%3").arg(f.day).arg(f.month).arg(f.year);
  if (m_model.m_bShowTime)
    text += QStringLiteral(" %1:%2").arg(f.hour, 2, 10, QLatin1Char('0')).arg(f.minute, 2, 10, QLatin1Char('0'));
  return text;
}

int CZavZeitbandCtrlDlg::LabelLimit() const {
  // Labels stay beside the edits, never under them.
  return std::max(0, m_layout.labelFrom.left() - 4);
}

QRect CZavZeitbandCtrlDlg::SliderLabelRect(const CTimePoint& point) const {
  // A chosen side is drawn bold except while its handle is dragged. The same rule picks the font
  // in paintEvent, so the two must change together; a width measured in the normal font would be
  // too narrow for the bold text.
  const bool bold = (m_model.IsSamePoint(point, m_model.m_VonZeit) && m_model.m_nDragSlider != kIdVonHandle) ||
                    (m_model.IsSamePoint(point, m_model.m_BisZeit) && m_model.m_nDragSlider != kIdBisHandle);
  const QFontMetrics metrics(bold ? m_fontBold : m_fontNormal);
  return LabelRectFor(PointCentre(PointRectOf(point)), metrics.horizontalAdvance(LabelText(point)) + 2,
                      metrics.height(), m_layout.track.top() + m_layout.track.height(), LabelLimit());
}

void CZavZeitbandCtrlDlg::LayoutLabels(bool ticksOnly) {
  // Decides which points get a tick and which a label. It gathers the rectangle and the present
  // flags of both sides and of the points, lets ChooseLabels decide and writes the answer back
  // into the model's points. UpdateLinks and paintEvent then go by those flags. Without a time on
  // both sides nothing is decided.
  CZeitbandModel& m = m_model;
  if (!m.m_VonZeit.m_pZeit || !m.m_BisZeit.m_pZeit) return;
  LabelSide from{m.m_VonZeit.m_dPos, SliderLabelRect(m.m_VonZeit), m.CheckVon(m.m_VonZeit.m_pZeit, m.m_BisZeit.m_pZeit, true),
                 m.m_VonZeit.m_bShowTick != 0, m.m_VonZeit.m_bShowLabel != 0};
  LabelSide to{m.m_BisZeit.m_dPos, SliderLabelRect(m.m_BisZeit), m.CheckBis(m.m_VonZeit.m_pZeit, m.m_BisZeit.m_pZeit, true),
               m.m_BisZeit.m_bShowTick != 0, m.m_BisZeit.m_bShowLabel != 0};
  const QFontMetrics metrics(m_fontNormal);
  std::vector<LabelCandidate> points;
  points.reserve(m.m_tpCurrent.size());
  for (const CTimePoint& p : m.m_tpCurrent) {
    LabelCandidate c;
    c.pos = p.m_dPos;
    c.von = p.m_bVon != 0;
    c.bis = p.m_bBis != 0;
    // Measured in the normal font with the same formula as in UpdateLinks, so the rectangle that
    // takes part in the choice is the one where the link will stand.
    c.label = LabelRectFor(PointCentre(PointRectOf(p)), metrics.horizontalAdvance(LabelText(p)) + 2, metrics.height(),
                           m_layout.track.top() + m_layout.track.height(), LabelLimit());
    c.isFrom = m.IsSamePoint(p, m.m_VonZeit);
    c.isTo = m.IsSamePoint(p, m.m_BisZeit);
    c.tick = p.m_bShowTick != 0;
    c.shown = p.m_bShowLabel != 0;
    points.push_back(c);
  }
  const LabelChoice choice = ChooseLabels(from, to, m.IsInverted(), points, m_layout.snapTolerance, ticksOnly);
  m.m_VonZeit.m_bShowTick = choice.fromTick;
  m.m_VonZeit.m_bShowLabel = choice.fromLabel;
  m.m_BisZeit.m_bShowTick = choice.toTick;
  m.m_BisZeit.m_bShowLabel = choice.toLabel;
  // The choice is read by the same index under which the candidates were added, so the loop above
  // must add exactly one candidate per point and keep their order.
  for (std::size_t i = 0; i < m.m_tpCurrent.size(); ++i) {
    m.m_tpCurrent[i].m_bShowTick = choice.points[i].first;
    m.m_tpCurrent[i].m_bShowLabel = choice.points[i].second;
  }
  UpdateHandleImages();
  UpdateEditColours();
  UpdateLinks();
}

void CZavZeitbandCtrlDlg::RebuildLinks() {
  // deleteLater keeps an old label alive until control is back in the event loop. A rebuild that
  // starts from a click on a link thus does not destroy that label while its own code is still
  // running.
  for (CHTMLStatic* label : m_arLinks) label->deleteLater();
  m_arLinks.clear();
  // One label per point, in the points' order: label i belongs to m_tpCurrent[i], and UpdateLinks
  // and onAppMessage rely on that. The labels start hidden with a placeholder size until
  // UpdateLinks gives them text and place.
  for (std::size_t i = 0; i < m_model.m_tpCurrent.size(); ++i) {
    auto* label = new CHTMLStatic(this);
    label->setObjectName(QStringLiteral("Link%1").arg(kFirstLinkId + i));
    label->setFont(m_fontNormal);
    label->m_bkColor = label->m_hotBkColor = m_clrBack;
    label->m_linkColor = m_clrLink;
    label->m_hoverColor = m_clrLinkHover;
    label->m_linkUnderline = m_nLinkUnderline != 0;
    label->m_hoverUnderline = true;
    label->resize(10, 10);
    label->hide();
    m_arLinks.push_back(label);
  }
}

void CZavZeitbandCtrlDlg::UpdateLinks() {
  const QFontMetrics metrics(m_fontNormal);
  // Stops at the shorter of the two lists, so no index leaves either one if the points have
  // changed and the links have not been rebuilt yet.
  for (std::size_t i = 0; i < m_arLinks.size() && i < m_model.m_tpCurrent.size(); ++i) {
    const CTimePoint& p = m_model.m_tpCurrent[i];
    CHTMLStatic* label = m_arLinks[i];
    if (!p.m_bShowLabel) {
      label->hide();
      continue;
    }
    const QString text = LabelText(p);
    // The link's target is its number, kFirstLinkId plus the index, which onAppMessage turns back
    // into the index after a click. Text and place are set only when they differ, which spares
    // unchanged links the work on each tick or move.
    const QString html = QStringLiteral("<A HREF=\"%1\">%2</A>").arg(kFirstLinkId + i).arg(text.toHtmlEscaped());
    if (label->GetHtmlText() != html) label->SetHtmlText(html, this);
    const QRect at = LabelRectFor(PointCentre(PointRectOf(p)), metrics.horizontalAdvance(text) + 2, metrics.height(),
                                  m_layout.track.top() + m_layout.track.height(), LabelLimit());
    // Slightly larger than the measured text: a rectangle of 40 by 14 at (50, 30) becomes 42 by 16
    // at (49, 30).
    const QRect place = at.adjusted(-1, 0, 1, 2);
    if (label->geometry() != place) label->setGeometry(place);
    label->show();
  }
}

void CZavZeitbandCtrlDlg::RebuildMenus() {
  // Fills the menus with text and id only. Which entries are enabled or checked depends on the
  // current times and is set by PrepareMenu.
  for (bool from : {true, false}) {
    CXTDragButton* handle = from ? m_handleFrom : m_handleTo;
    handle->DestroyMenu();
    for (const ZeitbandMenuEntry& entry : m_model.MenuEntries(from)) handle->AppendMenuItem(entry.text, entry.id);
  }
}

int CZavZeitbandCtrlDlg::PrepareMenu(CMyPopupBar& bar, bool isFrom) {
  // Brings the menu's actions in line with the model, matching them by the id in their data and
  // not by position. An action whose id the model no longer lists is disabled and unchecked. The
  // result is the index of the first checked action, or -1 if there is none: with actions 2 and 4
  // checked it is 2.
  const std::vector<ZeitbandMenuEntry> entries = m_model.MenuEntries(isFrom);
  int selected = -1;
  const QList<QAction*> actions = bar.actions();
  for (int i = 0; i < actions.size(); ++i) {
    QAction* action = actions[i];
    const UINT id = action->data().toUInt();
    const auto entry = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
    action->setEnabled(entry != entries.end() && entry->enabled);
    action->setChecked(entry != entries.end() && entry->checked);
    if (selected < 0 && action->isChecked()) selected = i;
  }
  return selected;
}

void CZavZeitbandCtrlDlg::UpdateHandleImages() {
  // The images stay as they are during a drag, so m_nDragSlider must be back at -1 before a call
  // can have an effect. In m_nInvalid bit 1 stands for the from side and bit 2 for the to side; a
  // value of 3 marks both handles.
  if (m_model.m_nDragSlider != -1) return;
  m_handleFrom->SetImage(ZeitbandImage((m_model.m_nInvalid & 1) ? ZeitbandPicture::FromHandleInconsistent
                                                                 : ZeitbandPicture::FromHandle),
                         1, true);
  m_handleTo->SetImage(ZeitbandImage((m_model.m_nInvalid & 2) ? ZeitbandPicture::ToHandleInconsistent
                                                               : ZeitbandPicture::ToHandle),
                       1, true);
}

void CZavZeitbandCtrlDlg::UpdateEditColours() {
  const QColor back = zui::toQColor(m_clrBack);
  for (QWidget* edit : m_arEdits) {
    // The date and time edits of one side turn red together, because m_nInvalid knows sides and
    // not single fields. A palette is set only if it differs, which avoids needless repaints.
    const bool fromSide = edit == m_dateFrom || edit == m_timeFrom;
    const bool invalid = (m_model.m_nInvalid & (fromSide ? 1 : 2)) != 0;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, invalid ? QColor(255, 0, 0) : zui::toQColor(m_clrText));
    if (palette != edit->palette()) edit->setPalette(palette);
  }
  QPalette labels = m_labelFrom->palette();
  labels.setColor(QPalette::WindowText, zui::toQColor(m_clrText));
  m_labelFrom->setPalette(labels);
  m_labelTo->setPalette(labels);
}

void CZavZeitbandCtrlDlg::FillEdits() {
  // The edit being typed in keeps what the user typed.
  auto typing = [this](QWidget* edit, bool from) {
    // Both conditions count. The touched flag covers a whole side, the focus a single edit: while
    // the user types a from date, that edit is left alone but the from time beside it is still
    // refreshed.
    return edit->hasFocus() && (from ? m_model.m_bFromTouched : m_model.m_bToTouched);
  };
  if (!typing(m_dateFrom, true)) m_dateFrom->SetDate(m_model.m_dtFrom);
  if (!typing(m_timeFrom, true)) m_timeFrom->SetTime(m_model.m_dtFrom);
  if (!typing(m_dateTo, false)) m_dateTo->SetDate(m_model.m_dtTo);
  if (!typing(m_timeTo, false)) m_timeTo->SetTime(m_model.m_dtTo);
}

bool CZavZeitbandCtrlDlg::EditHasFocus(bool from) const {
  return from ? (m_dateFrom->hasFocus() || m_timeFrom->hasFocus()) : (m_dateTo->hasFocus() || m_timeTo->hasFocus());
}

void CZavZeitbandCtrlDlg::UpdateSideFonts() {
  // During a drag that has changed something, the new time is held in m_RecentVonZeit or
  // m_RecentBisZeit and not yet in the side itself. The dragged side's label follows that one, so
  // it turns bold or normal before the drag is committed.
  const bool fromAbsolute = SuchzeitIsAbsolute(
      m_model.m_nDragSlider == kIdVonHandle && m_model.m_bDragChanged ? m_model.m_RecentVonZeit.m_pZeit : m_model.m_VonZeit.m_pZeit);
  const bool toAbsolute = SuchzeitIsAbsolute(
      m_model.m_nDragSlider == kIdBisHandle && m_model.m_bDragChanged ? m_model.m_RecentBisZeit.m_pZeit : m_model.m_BisZeit.m_pZeit);
  m_labelFrom->setFont(fromAbsolute ? m_fontBold : m_fontNormal);
  m_labelTo->setFont(toAbsolute ? m_fontBold : m_fontNormal);
}

// --- what the model asks ------------------------------------------------------------------

void CZavZeitbandCtrlDlg::OnScaleBuilt() {
  // The links must be rebuilt before the layout, since LayoutControls ends by giving texts and
  // places to one link per point.
  RebuildLinks();
  RebuildMenus();
  LayoutControls();
}

void CZavZeitbandCtrlDlg::OnTimesChanged() {
  // Brings the display in line with the model and does not notify the owner; that is left to
  // OnUserChanged. The handles move before the repaint because the band is painted between them.
  UpdateSideFonts();
  MoveSliders();
  FillEdits();
  LayoutLabels();
  update();
}

void CZavZeitbandCtrlDlg::OnUserChanged() {
  LayoutLabels();
  update();
  Notify();
}

void CZavZeitbandCtrlDlg::Notify() {
  // The owner gets this window's id in wParam and has to ask for the times itself. Without a
  // parent nothing is sent.
  if (QWidget* owner = parentWidget())
    zui::sendAppMessage(owner, WM_ZEITBAND_CHANGED, static_cast<WPARAM>(zui::windowId(this)), 0);
}

void CZavZeitbandCtrlDlg::CommitFocusedEdit(bool from) {
  // Treats the edit that has the focus as if it had just lost it, so that text still being typed
  // reaches the model. The focus itself stays where it is, and a side without the focus is left
  // alone.
  QWidget* const edits[] = {from ? static_cast<QWidget*>(m_dateFrom) : m_dateTo,
                            from ? static_cast<QWidget*>(m_timeFrom) : m_timeTo};
  for (QWidget* edit : edits)
    if (edit->hasFocus()) OnEditFocusOut(edit);
}

bool CZavZeitbandCtrlDlg::ReadEdits(bool from, COleDateTime& value) {
  // Day zero of COleDateTime is the starting value; the date edit and the time edit of the side
  // are then read into the same variable, one after the other.
  value = MakeDate(1899, 12, 30);
  (from ? m_dateFrom : m_dateTo)->GetDate(value);
  (from ? m_timeFrom : m_timeTo)->GetTime(value);
  return true;
}

void CZavZeitbandCtrlDlg::FocusDateEdit(bool from) {
  ZbTrace(from ? u"ZEITBAND --- CZavZeitbandCtrlDlg::SetFocusVonzeit" : u"ZEITBAND --- CZavZeitbandCtrlDlg::SetFocusBiszeit");
  CDateEdit* edit = from ? m_dateFrom : m_dateTo;
  // Selects the first two characters, the day in a date like 05.03.2024, so that typing replaces
  // the day first.
  edit->SetSel(0, 2);
  if (!edit->hasFocus()) edit->setFocus(Qt::OtherFocusReason);
}

void CZavZeitbandCtrlDlg::ShowInvalidPeriod() { zui::messageBox(this, searchinput::IDS_INVALID_PERIOD, MB_OK | MB_ICONEXCLAMATION); }

// --- pointing and dragging ----------------------------------------------------------------

std::vector<PointCentreInfo> CZavZeitbandCtrlDlg::Centres() const {
  // Keeps the order of m_tpCurrent, so an index found among the centres is also the index of the
  // point.
  std::vector<PointCentreInfo> centres;
  centres.reserve(m_model.m_tpCurrent.size());
  for (const CTimePoint& p : m_model.m_tpCurrent)
    centres.push_back({PointCentre(PointRectOf(p)), p.m_bVon != 0, p.m_bBis != 0});
  return centres;
}

int CZavZeitbandCtrlDlg::NearestIndex(int x, bool wantFrom, bool wantTo, bool rightwards, bool leftwards) {
  // Besides searching, this updates m_bZuletSelected when a to point is wanted and that end
  // exists. With a track from 20 and 300 wide, x = 321 selects the end and returns the last point,
  // while x = 320 clears the flag and searches on. The flag has to be set before Centres, because
  // PointRectOf depends on it.
  if (m_model.m_bZuletAvailable && wantTo) {
    m_model.m_bZuletSelected = x > m_layout.track.left() + m_layout.track.width();
    if (m_model.m_bZuletSelected) return static_cast<int>(m_model.m_tpCurrent.size()) - 1;
  }
  return NearestPointIndex(Centres(), x, wantFrom, wantTo, rightwards, leftwards);
}

CTimePoint CZavZeitbandCtrlDlg::PointAtPixel(int x, bool wantFrom, bool wantTo) {
  // Turns a pixel into a time: a point of the scale if one is close enough, otherwise a free time.
  // On a track from 20 and 400 wide, x = 120 is the fraction 0.25. With a tolerance of 0.02 it
  // snaps to a point at 0.26; without such a point the free position is (120 - 20 - 1) / 400 =
  // 0.2475. The width counts as at least 1, so an empty track does not divide by zero.
  const QRect& track = m_layout.track;
  const double width = std::max(1, track.width());
  const double f = std::min(1.0, (x - track.left()) / width);
  const int nearest = NearestIndex(x, wantFrom, wantTo, false, false);
  for (std::size_t i = 0; i < m_model.m_tpCurrent.size(); ++i) {
    const CTimePoint& p = m_model.m_tpCurrent[i];
    // Three things have to hold: the point lies within the tolerance, it may serve on the wanted
    // side, and it is the nearest one. The last condition decides between several points that are
    // close together.
    if (std::fabs(p.m_dPos - f) < m_layout.snapTolerance && ((p.m_bVon && wantFrom) || (p.m_bBis && wantTo)) &&
        static_cast<int>(i) == nearest)
      return p;
  }
  CTimePoint free(wantFrom);
  double pos = std::clamp((x - track.left() - 1) / width, 0.0, 1.0);
  free.m_pZeit = m_model.TimeFromPos(pos);
  free.m_dPos = pos;
  m_model.NormalizeEnteredTime(free, true);
  return free;
}

void CZavZeitbandCtrlDlg::MakeSlidersValid(int id) {
  // Repairs times that do not fit together before a drag starts from them. OnDragButtonMove has to
  // call it before it sets m_nDragSlider, because UpdateHandleImages does nothing during a drag
  // and the handles would keep their inconsistent images.
  CZeitbandModel& m = m_model;
  bool below = false;
  if (id == kIdVonHandle) {
    // A from time rejected as lying below the scale becomes the first point. The handle moves at
    // once, so that the drag starts from where it is now shown.
    if (!m.CheckVonCore(m.m_VonZeit.m_pZeit, nullptr, &below) && below && !m.m_tpCurrent.empty()) {
      ZbTraceTime(u"ZEITBAND --- DragButton_MakeSliedersValid() --- BEFORE LINE m_VonZeit = m_tpCurrent[0]; -> m_tpCurrent[0]=%s",
                  m.m_tpCurrent.front().m_pZeit);
      m.m_VonZeit.m_pZeit = m.m_tpCurrent.front().m_pZeit;
      m.PositionPoint(m.m_VonZeit);
      MoveSliders();
    }
    if (!m.CheckBisCore(m.m_VonZeit.m_pZeit, m.m_BisZeit.m_pZeit)) {
      const int end = m_layout.track.left() + m_layout.track.width();
      // Goes right from the to handle pixel by pixel and takes the first time that is not before
      // the from time. PointAtPixel also updates m_bZuletSelected, so the flag passed to
      // ToExternalBis belongs to the pixel just tried.
      for (int x = m_handleTo->x(); x <= end; ++x) {
        CTimePoint p = PointAtPixel(x, false, true);
        if (SuchzeitCompare(p.m_pZeit, m.m_VonZeit.m_pZeit) >= 0) {
          m.SetBiszeit(m.ToExternalBis(p.m_pZeit, m.m_bZuletSelected));
          break;
        }
      }
    }
  } else if (!m.CheckVonCore(m.m_VonZeit.m_pZeit, m.m_BisZeit.m_pZeit, &below) && below) {
    CTimePoint p = PointAtPixel(m_handleFrom->x() + m_handleFrom->width(), true, false);
    ZbTrace(u"ZEITBAND --- DragButton_MakeSliedersValid() / before SetVonzeit()");
    m.SetVonzeit(p.m_pZeit);
  }
  m.m_nInvalid = 0;
  UpdateHandleImages();
  UpdateEditColours();
}

void CZavZeitbandCtrlDlg::OnDragButtonMove(CXTDragButton* handle, int id, QPoint p, bool first) {
  // One step of a drag, or the whole jump of a press on the band. It finds the time under the
  // pointer, lets the model decide on the target and shows it in handle, edits and tip. The side's
  // own time is not set here; the caller's CommitDrag does that.
  if (!handle || m_model.m_tpCurrent.empty() || !m_model.m_VonZeit.m_pZeit || !m_model.m_BisZeit.m_pZeit) return;
  const bool isFrom = id == static_cast<int>(kIdVonHandle);
  // Has to be read before MakeSlidersValid, which may change the times and with them the answer.
  const bool wasInverted = isFrom && m_model.IsInverted();
  if (first) MakeSlidersValid(id);
  m_model.m_nDragSlider = id;
  // The band runs from the right edge of the from handle to the left edge of the to handle, and
  // those edges mark the times. The pointer holds the middle, so with a width of 17 and a pointer
  // at 100 the from handle looks at 108 and the to handle at 92.
  const int x = p.x() + (isFrom ? handle->width() / 2 : -handle->width() / 2);
  const CTimePoint under = PointAtPixel(x, isFrom, !isFrom);
  if (HandleRectFor(under, isFrom) != handle->geometry()) Notify();
  const std::optional<CTimePoint> target = m_model.DragTarget(under, isFrom, wasInverted);
  if (!target) return;
  // The same limit as in MoveSliders: the to handle stops at the right edge of the from handle.
  QRect rect = HandleRectFor(*target, isFrom);
  if (!isFrom && rect.left() < m_handleFrom->x() + m_handleFrom->width())
    rect.moveLeft(m_handleFrom->x() + m_handleFrom->width());
  const bool moved = rect != handle->geometry();
  if (moved) handle->setGeometry(rect);
  (isFrom ? m_model.m_dtFrom : m_model.m_dtTo) = SuchzeitToDate(target->m_pZeit);
  UpdateSideFonts();
  if (moved) {
    FillEdits();
    const QRect& t = m_layout.track;
    // Repaints the track and its ends at once, so the band keeps up with the handle. The choice of
    // labels and links waits for OnBandRelease.
    repaint(QRect(t.left() - kCapWidth, t.top(), t.width() + kCapWidth + 36, t.height()));
  }
  ShowDragTip(*target, isFrom);
}

void CZavZeitbandCtrlDlg::ShowDragTip(const CTimePoint& point, bool isFrom) {
  if (!isVisible()) return;
  const COleDateTime value = SuchzeitToDate(point.m_pZeit);
  if (value.GetStatus() != COleDateTime::valid) return;
  QString text = BandDateText(QDate(value.GetYear(), value.GetMonth(), value.GetDay()));
  // Midnight at the start and 23:59 at the end stand for whole days, so the tip leaves the time
  // out. A to time of 23:59 shows just the date, one of 18:30 shows date and time, and a named
  // point adds its name on a second line.
  const bool dayEdge = isFrom ? (value.GetHour() == 0 && value.GetMinute() == 0)
                              : (value.GetHour() == 23 && value.GetMinute() == 59);
  if (m_model.m_bShowTime && !dayEdge)
    text += QLatin1Char(' ') + QTime(value.GetHour(), value.GetMinute()).toString(QStringLiteral("HH:mm"));
  const QString name = LabelText(point);
  if (!SuchzeitIsAbsolute(point.m_pZeit) && !name.isEmpty()) text += QLatin1Char('\n') + name;
  m_tip->SetTipText(QString(), text, true);
  m_tip->ShowAt(QCursor::pos() + QPoint(0, 20));
  m_timers.SetTimer(kTipTimer, kTipTimeoutMs);
}

void CZavZeitbandCtrlDlg::OnBandPress(QPoint p) {
  // Finds the handle that a press belongs to. The handles are tested before the track, the to
  // handle first. On the free track the nearer handle jumps to the pointer: with the from handle's
  // right edge at 117 and the to handle's left edge at 217 the middle is 167, so 167 still moves
  // the from handle and 168 the to handle.
  const QRect& track = m_layout.track;
  const int trackRight = track.left() + track.width();
  const QRect from = m_handleFrom->geometry(), to = m_handleTo->geometry();
  const bool inCapHeight = p.y() >= track.top() && p.y() < track.top() + kCapHeight;
  if (to.contains(p)) {
    OnDragButtonMove(m_handleTo, kIdBisHandle, p, true);
  } else if (from.contains(p)) {
    OnDragButtonMove(m_handleFrom, kIdVonHandle, p, true);
  } else if (track.contains(p)) {
    const int middle = (from.left() + from.width() + to.left()) / 2;
    if (p.x() > middle) OnDragButtonMove(m_handleTo, kIdBisHandle, p, true);
    else OnDragButtonMove(m_handleFrom, kIdVonHandle, p, true);
  } else if (inCapHeight && p.x() >= track.left() - kCapWidth && p.x() < track.left()) {
    // The left cap: the from handle to the track's start.
    OnDragButtonMove(m_handleFrom, kIdVonHandle, QPoint(track.left() - kHandleWidth / 2, p.y()), true);
  } else if (inCapHeight && p.x() >= trackRight &&
             p.x() < trackRight + kCapWidth + (m_model.m_bZuletAvailable ? kZuletWidth : 0)) {
    // Adding half a handle cancels the shift in OnDragButtonMove, so the position looked up is
    // exactly the end. If the extra end piece is available, that lies beyond the track, and
    // NearestIndex then selects it.
    const int end = trackRight + (m_model.m_bZuletAvailable ? kZuletWidth : 0);
    OnDragButtonMove(m_handleTo, kIdBisHandle, QPoint(end + kHandleWidth / 2, p.y()), true);
  } else {
    return;
  }
  // The jump made by the press is taken over at once and does not wait for the release.
  if (m_model.m_bDragChanged) {
    ZbTraceTime(u"ZEITBAND --- OnLButtonDown() --- Test BEFORE LINE m_VonZeit=m_RecentVonZeit; -> m_RecentVonZeit=%s",
                m_model.m_RecentVonZeit.m_pZeit);
    m_model.CommitDrag();
  }
  repaint();
}

void CZavZeitbandCtrlDlg::OnBandRelease() {
  // The last change is committed first, then the drag is ended. Only with m_nDragSlider at -1 does
  // LayoutLabels renew the handle images and measure the side's label in bold again.
  if (m_model.m_bDragChanged) m_model.CommitDrag();
  const bool wasDragging = m_model.m_nDragSlider != -1;
  m_model.m_nDragSlider = -1;
  m_timers.KillTimer(kTipTimer);
  if (m_tip->isVisible() && isVisible()) m_tip->hide();
  if (wasDragging) {
    // The labels and images wait while a handle is dragged.
    UpdateSideFonts();
    LayoutLabels();
  }
  repaint();
}

void CZavZeitbandCtrlDlg::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) OnBandPress(event->position().toPoint());
}

void CZavZeitbandCtrlDlg::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) OnBandRelease();
}

void CZavZeitbandCtrlDlg::OnHandleKey(int id, int key) {
  if (key != Qt::Key_Left && key != Qt::Key_Right) return;
  const bool isFrom = id == static_cast<int>(kIdVonHandle);
  const bool right = key == Qt::Key_Right;
  // An arrow key steps from the scale point at which the side stands. If it stands at none, the
  // search starts at the handle's edge in the direction of travel and looks for a point that way.
  int index = m_model.KeywordIndex(isFrom);
  if (index < 0) {
    const CXTDragButton* handle = isFrom ? m_handleFrom : m_handleTo;
    const int x = right ? handle->x() + handle->width() : handle->x();
    index = NearestIndex(x, isFrom, !isFrom, right, !right);
  }
  m_model.StepHandle(isFrom, right, index);
}

// --- edits, calendars, clock --------------------------------------------------------------

bool CZavZeitbandCtrlDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QWidget*>(watched);
  // Only watches the edits. The event goes on to the base class, so the edit still handles its own
  // focus change.
  if (edit && std::find(m_arEdits.begin(), m_arEdits.end(), edit) != m_arEdits.end()) {
    if (event->type() == QEvent::FocusIn) OnEditFocusIn(edit);
    else if (event->type() == QEvent::FocusOut) OnEditFocusOut(edit);
  }
  return QWidget::eventFilter(watched, event);
}

void CZavZeitbandCtrlDlg::OnEditFocusIn(QWidget* edit) {
  const bool from = edit == m_dateFrom || edit == m_timeFrom;
  ZbTrace(from ? u"ZEITBAND ---CZavZeitbandCtrlDlg::OnEnSetFocusFrom" : u"ZEITBAND ---CZavZeitbandCtrlDlg::OnEnSetFocusTo");
  // The flag marks the side as being edited, and FillEdits relies on it to spare the edit that has
  // the focus.
  bool& touched = from ? m_model.m_bFromTouched : m_model.m_bToTouched;
  if (!touched) {
    touched = true;
    update(); // the frame follows the focus
  }
}

void CZavZeitbandCtrlDlg::OnEditFocusOut(QWidget* edit) {
  // Reads just the edit that lost the focus and tells the model by flags which part is meant.
  // After the from time edit these are kPartTime and kPartFrom; the date in the value is then
  // merely the starting day and carries no meaning.
  COleDateTime value = MakeDate(1899, 12, 30);
  int parts = 0;
  if (edit == m_dateFrom || edit == m_dateTo) {
    static_cast<CDateEdit*>(edit)->GetDate(value);
    parts = CZeitbandModel::kPartDate;
  } else {
    static_cast<CTimeEdit*>(edit)->GetTime(value);
    parts = CZeitbandModel::kPartTime;
  }
  parts |= (edit == m_dateFrom || edit == m_timeFrom) ? CZeitbandModel::kPartFrom : CZeitbandModel::kPartTo;
  m_model.NewAbsValueEntered(value, parts, true);
  update();
}

void CZavZeitbandCtrlDlg::OnCalendarButton(bool from) {
  CZavDateTimeCtrl* picker = from ? m_pickerFrom : m_pickerTo;
  picker->setGeometry(from ? m_layout.pickerFrom : m_layout.pickerTo);
  picker->show();
}

void CZavZeitbandCtrlDlg::OnTimer(UINT id) {
  if (id == kTipTimer) {
    m_timers.KillTimer(kTipTimer);
    m_tip->hide();
    return;
  }
  if (id != kClockTimer) return;
  ZbTrace(u"ZEITBAND ---CZavZeitbandCtrlDlg::OnTimer");
  // Stopped before the reload and set anew at the end, so the next delay is computed from the
  // clock after the work is done and the ticks do not drift.
  m_timers.KillTimer(kClockTimer);
  m_model.ReloadData();
  MoveSliders();
  LayoutLabels();
  update();
  // One second after each full minute.
  const QTime now = QTime::currentTime();
  m_timers.SetTimer(kClockTimer, static_cast<UINT>(ClockTickDelayMs(now.second(), now.msec())));
}

LRESULT CZavZeitbandCtrlDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_HTMLLINK) return 0;
  // The number is the one UpdateLinks wrote into the link: kFirstLinkId + 2 means point 2. A
  // number outside the present points, such as one from a link of an earlier scale, is ignored but
  // still counts as handled, hence the result 1.
  const auto number = static_cast<long long>(message.wParam);
  const long long first = kFirstLinkId;
  if (number < first || number >= first + static_cast<long long>(m_model.m_tpCurrent.size())) return 1;
  m_model.OnLinkClicked(static_cast<int>(number - first));
  return 1;
}

// --- painting -----------------------------------------------------------------------------

void CZavZeitbandCtrlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void CZavZeitbandCtrlDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LayoutControls();
}

void CZavZeitbandCtrlDlg::paintEvent(QPaintEvent* event) {
  // What is painted later covers what came before: background, track, side labels, end pieces,
  // band, then ticks. The ticks have to follow the band or they would vanish beneath it. Links,
  // edits and handles are child widgets and paint themselves on top.
  QPainter painter(this);
  painter.setClipRegion(event->region());
  const QRect& track = m_layout.track;
  painter.fillRect(rect(), zui::toQColor(m_clrBack));
  painter.fillRect(track, kTrackColour);
  const int bandLeft = m_handleFrom->x() + m_handleFrom->width();
  const int bandRight = m_handleTo->x();
  // Ticks on the band stay visible in a light colour.
  auto tick = [&](const CTimePoint& p) {
    const QRect r = PointRectOf(p);
    // The left edge belongs to the band, the right one does not. With a band from 117 to 217, a
    // tick at 117 is light and one at 217 dark.
    const bool onBand = r.left() >= bandLeft && r.left() < bandRight;
    painter.fillRect(QRect(r.left(), track.top() + 1, r.width(), track.height() - 2), onBand ? kTickOnBand : kTickColour);
  };
  auto sideLabel = [&](const CTimePoint& p, bool dragged) {
    painter.setFont(dragged ? m_fontNormal : m_fontBold);
    painter.setPen(zui::toQColor(m_clrText));
    painter.drawText(SliderLabelRect(p), Qt::AlignHCenter | Qt::TextSingleLine, LabelText(p));
  };
  const CZeitbandModel& m = m_model;
  for (const CTimePoint* side : {&m.m_VonZeit, &m.m_BisZeit})
    if (side->m_pZeit && side->m_bShowLabel)
      sideLabel(*side, m.m_nDragSlider == static_cast<int>(side == &m.m_VonZeit ? kIdVonHandle : kIdBisHandle));
  const int trackRight = track.left() + track.width();
  painter.drawImage(QRect(track.left() - kCapWidth, track.top(), kCapWidth, track.height()),
                    ZeitbandImage(ZeitbandPicture::LeftCap));
  int x = trackRight;
  if (m.m_bZuletAvailable) {
    painter.drawImage(QRect(x, track.top(), kZuletWidth, track.height()), ZeitbandImage(ZeitbandPicture::ZuletEnd));
    x += kZuletWidth;
  }
  painter.drawImage(QRect(x, track.top(), kCapWidth, track.height()), ZeitbandImage(ZeitbandPicture::RightCap));
  // With the handles touching, there is no width left between them and the band is not drawn.
  if (bandRight > bandLeft)
    painter.drawImage(QRect(bandLeft, track.top(), bandRight - bandLeft, track.height()),
                      ZeitbandImage(ZeitbandPicture::Band));
  for (const CTimePoint* side : {&m.m_VonZeit, &m.m_BisZeit})
    if (side->m_pZeit && side->m_bShowTick) tick(*side);
  for (const CTimePoint& p : m.m_tpCurrent)
    if (p.m_bShowTick) tick(p);
  if (m_bFlatEdits) {
    zui::Dc dc(painter);
    for (QWidget* edit : m_arEdits) {
      // The frame lies 2 pixels outside the edit, on this window's own surface, which is why a
      // change of focus has to repaint this window and not just the edit. Hidden time edits and
      // disabled edits get no frame.
      if (!edit->isEnabled() || !edit->isVisible()) continue;
      const COLORREF colour = edit->hasFocus() ? zui::GetSysColor(zui::COLOR_HIGHLIGHT) : m_clrFrame;
      DrawXPEditFrame(dc, zui::Rect::fromQRect(edit->geometry().adjusted(-2, -2, 2, 2)), colour, m_clrBack);
    }
  }
}
