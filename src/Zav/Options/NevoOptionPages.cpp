/*
 * Builds the monitoring option pages and carries their values between the stores and the controls.
 * Most pages give the base class a table of bindings, each naming a control, a store, an option id
 * and the way the value maps to a tick; what does not fit the table is handled in the page's own
 * overrides. Load fills members from the stores, ToControls shows them, FromControls takes them
 * back and Write stores them, so a changed control reaches a store only through FromControls
 * followed by Write. Server errors while writing are collected in m_writeFailed and do not stop
 * the remaining values.
 */
#include "Options/NevoOptionPages.h"

#include "Mail/DlgNevoEMailSettings.h"
#include "Options/NevoGroupDefDlg.h"

#include "app/settings/NevoColorStore.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "platform/com/ComError.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {
using zui::ControlKind;
using NW = CNevoOptionPage::Where;
using NSh = CNevoOptionPage::Shape;
constexpr DWORD kTabNevo = WS_VISIBLE | WS_TABSTOP;

// The two helpers convert between the server side's CString and Qt's QString, both by way of
// UTF-16.
QString NevoQ(const CString& text) { return QString::fromStdU16String(text.str()); }
CString NevoC(const QString& text) { return CString(text.toStdU16String()); }

// Gives null for a null widget as well as for one that is no button, so callers need a single
// test.
QAbstractButton* AsButton(QWidget* w) { return qobject_cast<QAbstractButton*>(w); }

// The rows of a page in template order: every control gets a row of its own,
// those naming a group box go into that box.
struct NevoRow {
  // The control that leads the row: a label when a field follows, otherwise the control itself.
  UINT control;
  // The id of the group box whose grid takes the row; 0 puts the row on the page's main grid.
  UINT group = 0;
  UINT field = 0; // a label's field on the same row
  // Looked at only when a field is given.
  UINT extra = 0; // a unit after the field
};

// Monitoring option ids of the user settings' table.
enum NevoId : int {
  // These numbers are the keys the values are stored under, so changing one would make a page read
  // and write another option. Ids 2 to 4, the alerts of priorities 2 to 4, have no name here and
  // stand as plain numbers in kPriIds.
  kPri1 = 1, kPri5 = 5, kSound = 6, kVisual = 7, kDuration = 8, kSelBg = 9, kSelBgNoFocus = 10, kOddLine = 11,
  kEvenLine = 12, kOnlineTransp = 13, kOfflineTransp = 14, kFocusAktuell = 15, kOpenFocus = 17, kPersonal = 19,
  kEmailColorOn = 20, kEmailColor = 21, kAutocompleteEmail = 23, kHidePrint = 24, kHideDelete2 = 25, kHideNote = 26,
  kCompletedFocus = 27, kCompletedTop = 28, kCompletedJump = 29, kJumpLatest = 30, kJumpLatestAblage = 31,
  kButtonSorting = 32, kEmailBtnTop = 33, kEmailRtf = 34, kEmailZavPrinting = 35, kUseColorText = 36,
  kSingleClick = 37, kShowUserTasks = 38, kShowStation = 39, kPri6 = 40, kKeepVisual = 41, kTaskColor = 42,
  kTaskColorOn = 43, kSelectEmailBox = 44, kNewMsgTop = 45, kSolveTask = 46, kAutoChangeInbox = 47,
  kDuplicates = 48, kRemoveOldUpdates = 49,
};
constexpr int kNevoHitListArea = 8;
// Keys of the store behind Where::Registry, a numbering apart from NevoId above.
constexpr int kOptTaskWarning = 123, kOptHistory = 117, kOptPreviewMode = 112, kOptPreviewSeconds = 95;
} // namespace

// ---------------------------------------------------------------- the base

CNevoOptionPage::CNevoOptionPage(const COptionsContext& context, const zui::DialogTemplate& dlg,
                                 std::vector<Binding> bindings)
    : COptionPageBase(context, dlg), m_bindings(std::move(bindings)), m_values(m_bindings.size(), 0) {
  // m_values runs parallel to m_bindings: entry i is the value of binding i, 0 until the first
  // Load. A binding with a second control is a pair of radio buttons.
  for (const Binding& b : m_bindings)
    if (b.second) PairRadios(b.control, b.second);
}

// Qt treats all radio buttons of one parent as a single exclusive set. A group for each pair keeps
// two pairs on a page, such as the start and close switches, from switching each other off.
void CNevoOptionPage::PairRadios(UINT first, UINT second) {
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  if (QAbstractButton* a = AsButton(Item(first))) group->addButton(a);
  if (QAbstractButton* b = AsButton(Item(second))) group->addButton(b);
}

// Main and PerUser live in the same store and differ only in whether the user's name goes along.
// Registry has no such store: Get and Put branch off before they ask here.
CUserSettingsStore* CNevoOptionPage::StoreOf(Where where) const {
  switch (where) {
    case Where::Nevo: return Context().nevoSettings;
    case Where::Main:
    case Where::PerUser: return Context().userSettings;
    case Where::Registry: break;
  }
  return nullptr;
}

// Reads one option, or its default when d is set. The registry answers directly; the other places
// go through their settings store.
LONG CNevoOptionPage::Get(Where where, int id, bool d) {
  if (where == Where::Registry) return static_cast<LONG>(Store().Get_DWORD(id, d));
  CUserSettingsStore* store = StoreOf(where);
  // Without a store there is nothing to ask for a default either, so the value is 0.
  if (!store) return 0;
  // A page without a user name callback reads the per-user options under an empty name; Put writes
  // none in that case.
  const CString user = Context().userName ? NevoC(Context().userName()) : CString();
  // The monitoring store answers only while its connection exists; a store
  // that cannot reach the server shows the default.
  const bool defaults = d || (where == Where::Nevo && !Context().NevoConnected());
  try {
    return where == Where::PerUser ? store->Get_NevoOptionFor(id, user, defaults) : store->Get_NevoOption(id, defaults);
  } catch (const _com_error&) {
    return where == Where::PerUser ? store->Get_NevoOptionFor(id, user, true) : store->Get_NevoOption(id, true);
  }
}

// Writes one option. Without a store, or for the monitoring store without its connection, the
// value is dropped quietly and m_writeFailed stays as it was. A server error sets the flag instead
// of leaving the method, so a loop over several options goes on with the next.
void CNevoOptionPage::Put(Where where, int id, LONG value) {
  if (where == Where::Registry) {
    Store().Put_DWORD(id, static_cast<DWORD>(value));
    return;
  }
  CUserSettingsStore* store = StoreOf(where);
  if (!store || (where == Where::Nevo && !Context().NevoConnected())) return;
  try {
    if (where == Where::PerUser) {
      if (Context().userName) store->Put_NevoOptionFor(id, value, NevoC(Context().userName()));
    } else {
      store->Put_NevoOption(id, value);
    }
  } catch (const _com_error&) {
    m_writeFailed = true;
  }
}

QAbstractButton* CNevoOptionPage::Btn(UINT id) const { return AsButton(Item(id)); }

// The value held for a control since the last Load or FromControls, not the control's present
// state; -1 for a control that has no binding.
LONG CNevoOptionPage::Value(UINT control) const {
  for (std::size_t i = 0; i < m_bindings.size(); ++i)
    if (m_bindings[i].control == control) return m_values[i];
  return -1;
}

// Fills only the bound values. Pages with fields of their own call this first and then read the
// rest.
void CNevoOptionPage::Load(bool d) {
  for (std::size_t i = 0; i < m_bindings.size(); ++i) m_values[i] = Get(m_bindings[i].where, m_bindings[i].id, d);
}

// Shows the held values without changing them. A control that is missing or is no button is passed
// over.
void CNevoOptionPage::ToControls() {
  for (std::size_t i = 0; i < m_bindings.size(); ++i) {
    const Binding& b = m_bindings[i];
    const LONG v = m_values[i];
    QAbstractButton* first = AsButton(Item(b.control));
    QAbstractButton* second = b.second ? AsButton(Item(b.second)) : nullptr;
    if (!first) continue;
    switch (b.shape) {
      case Shape::Check: first->setChecked(v != 0); break;
      // A tick stands for 0: a stored 1 leaves the box empty.
      case Shape::Inverted: first->setChecked(v == 0); break;
      // Any value but 0 selects the first button. The button wanted is switched on, rather than
      // the other one off, because Qt refuses to uncheck the checked button of an exclusive group.
      case Shape::FirstIsOne:
        if (second) (v != 0 ? first : second)->setChecked(true);
        break;
      // The value is the position in the pair: 0 selects the first button, anything else the
      // second.
      case Shape::Index:
        if (second) (v == 0 ? first : second)->setChecked(true);
        break;
    }
  }
}

// The reverse of ToControls. Only the first button of a pair is asked, as the two exclude each
// other. Every value comes back as 0 or 1, so a stored 5 behind a ticked box becomes 1. A missing
// control keeps its loaded value, which Write then puts back unchanged.
void CNevoOptionPage::FromControls() {
  for (std::size_t i = 0; i < m_bindings.size(); ++i) {
    const Binding& b = m_bindings[i];
    QAbstractButton* first = AsButton(Item(b.control));
    if (!first) continue;
    const bool on = first->isChecked();
    switch (b.shape) {
      case Shape::Check: m_values[i] = on ? 1 : 0; break;
      case Shape::Inverted: m_values[i] = on ? 0 : 1; break;
      case Shape::FirstIsOne: m_values[i] = on ? 1 : 0; break;
      case Shape::Index: m_values[i] = on ? 0 : 1; break;
    }
  }
}

bool CNevoOptionPage::Write() {
  // Cleared here, so an overriding page must call this before its own writes; a failure noted
  // earlier would be lost.
  m_writeFailed = false;
  for (std::size_t i = 0; i < m_bindings.size(); ++i) Put(m_bindings[i].where, m_bindings[i].id, m_values[i]);
  // The result is true even after a failed write; the failure is told by m_writeFailed.
  return true;
}

namespace {
// Lays the rows out: a label with its field (and unit) on one row, a control
// alone across the row, group boxes with grids of their own.
template <class Page>
void LayOutNevo(Page* page, QGridLayout* main, std::initializer_list<NevoRow> rows,
            const std::function<QGridLayout*(UINT)>& groupGrid) {
  // Each row goes to the end of its grid, so the order of the list is the order on the page. A
  // group box is itself a row of the main grid, while the rows naming it go into its own grid.
  for (const NevoRow& row : rows) {
    QGridLayout* grid = row.group ? groupGrid(row.group) : main;
    QWidget* control = page->Item(row.control);
    // Tested before a row is taken, so a missing control leaves no gap.
    if (!control) continue;
    // The row count is the index of the next free row.
    const int r = grid->rowCount();
    if (row.field) {
      // With a buddy set, the label's access key moves the focus to the field.
      if (auto* label = qobject_cast<QLabel*>(control)) label->setBuddy(page->Item(row.field));
      grid->addWidget(control, r, 0);
      // A row is three columns wide: the field takes the third as well when no unit follows.
      grid->addWidget(page->Item(row.field), r, 1, 1, row.extra ? 1 : 2);
      if (row.extra) grid->addWidget(page->Item(row.extra), r, 2);
    } else {
      grid->addWidget(control, r, 0, 1, 3);
    }
  }
}
} // namespace

// ---------------------------------------------------------------- general

namespace {
// Base of the page's string ids: the base itself is the page's title, base plus n the texts of its
// controls.
constexpr UINT S_NG = 27600;
using NGx = COptNevoGeneral;
// Each entry gives the kind, the control id, the text id (0 for a control without text), the place
// and size in dialog units and the style. WS_GROUP marks the first radio button of a set. The
// constructor puts the controls into layouts, so what the user sees follows the rows listed there.
const zui::DialogItem kItems_NG[] = {
    {ControlKind::GroupBox, NGx::IDC_SEND_GROUP, S_NG + 1, 7, 7, 250, 34},
    {ControlKind::RadioButton, NGx::IDC_SEND_ALWAYS, S_NG + 2, 14, 17, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NGx::IDC_SEND_CTRL, S_NG + 3, 14, 28, 230, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_FORWARDED, S_NG + 4, 7, 46, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_OWNED, S_NG + 5, 7, 58, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_TASK_WARNING, S_NG + 6, 7, 70, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_USER_TASKS, S_NG + 7, 7, 82, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_SOLVE, S_NG + 8, 7, 94, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_PREFER_EMAIL, S_NG + 9, 7, 106, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_EMAIL_CHECKBOX, S_NG + 10, 7, 118, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_PERSONAL, S_NG + 11, 7, 130, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NGx::IDC_CURSOR, S_NG + 12, 7, 142, 250, 10, kTabNevo},
    {ControlKind::Static, NGx::IDC_HISTORY_LABEL, S_NG + 13, 7, 158, 120, 8},
    {ControlKind::Edit, NGx::IDC_HISTORY, 0, 130, 156, 30, 12, kTabNevo},
    {ControlKind::Static, NGx::IDC_STATION_LABEL, S_NG + 14, 7, 176, 120, 8},
    {ControlKind::ComboBox, NGx::IDC_STATION, 0, 130, 174, 127, 100, kTabNevo},
    {ControlKind::PushButton, NGx::IDC_SIMILAR, S_NG + 16, 7, 194, 100, 14, kTabNevo},
    {ControlKind::PushButton, NGx::IDC_RESET, S_NG + 15, 7, 212, 100, 14, kTabNevo},
};
const zui::DialogTemplate kTemplate_NG{34032, S_NG, "MS Shell Dlg", 8, 264, 232, kItems_NG};
// The similar-documents search's sources, period end and period start.
constexpr int kSimilarOptions[3] = {40, 41, 42};
} // namespace

COptNevoGeneral::COptNevoGeneral(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NG,
                      {{IDC_SEND_ALWAYS, IDC_SEND_CTRL, NW::Registry, 100, NSh::Index},
                       {IDC_FORWARDED, 0, NW::Registry, 101, NSh::Check},
                       {IDC_OWNED, 0, NW::Registry, 126, NSh::Check},
                       {IDC_USER_TASKS, 0, NW::PerUser, kShowUserTasks, NSh::Check},
                       {IDC_SOLVE, 0, NW::PerUser, kSolveTask, NSh::Check},
                       {IDC_PREFER_EMAIL, 0, NW::Main, kAutocompleteEmail, NSh::Check},
                       {IDC_EMAIL_CHECKBOX, 0, NW::PerUser, kSelectEmailBox, NSh::Check},
                       {IDC_PERSONAL, 0, NW::Main, kPersonal, NSh::Check},
                       {IDC_CURSOR, 0, NW::PerUser, kAutoChangeInbox, NSh::Check},
                       {IDC_TASK_WARNING, 0, NW::Registry, kOptTaskWarning, NSh::Check}}) {
  // The history length and the watched station have no binding; the page's own overrides load,
  // show and write them.
  LayOutNevo(this, MainGrid(),
         {{IDC_SEND_GROUP}, {IDC_SEND_ALWAYS, IDC_SEND_GROUP}, {IDC_SEND_CTRL, IDC_SEND_GROUP}, {IDC_FORWARDED},
          {IDC_OWNED}, {IDC_TASK_WARNING}, {IDC_USER_TASKS}, {IDC_SOLVE}, {IDC_PREFER_EMAIL}, {IDC_EMAIL_CHECKBOX},
          {IDC_PERSONAL}, {IDC_CURSOR}, {IDC_HISTORY_LABEL, 0, IDC_HISTORY}, {IDC_STATION_LABEL, 0, IDC_STATION}},
         [this](UINT id) { return GroupGrid(id); });
  // Each button gets a row with a stretch behind it, which keeps it at its natural width instead
  // of filling the page.
  for (const UINT button : {IDC_SIMILAR, IDC_RESET}) {
    auto* row = new QHBoxLayout;
    row->addWidget(Item(button));
    row->addStretch();
    MainGrid()->addLayout(row, MainGrid()->rowCount(), 0, 1, 3);
  }
  AddStretch();
  // Stays hidden until SetResetHandler is given something to call.
  Item(IDC_RESET)->hide();
  connect(Button(IDC_SIMILAR), &QPushButton::clicked, this, &COptNevoGeneral::OnSimilar);
  connect(Button(IDC_RESET), &QPushButton::clicked, this, [this] {
    if (m_reset) m_reset();
  });
  // The Kiv edition hides these boxes, but their bindings remain: their values are still loaded
  // and written back.
  if (context.kiv) ShowRow(false, {Item(IDC_TASK_WARNING), Item(IDC_USER_TASKS), Item(IDC_SOLVE)});
}

// Setting an empty handler hides the button again.
void COptNevoGeneral::SetResetHandler(std::function<void()> handler) {
  m_reset = std::move(handler);
  Item(IDC_RESET)->setVisible(static_cast<bool>(m_reset));
}

void COptNevoGeneral::InitDialog() {
  // The stations of the main connection that this one can watch: never itself.
  m_stations.clear();
  // Without the connection or the callback the list keeps just its blank entry.
  if (Context().NevoConnected() && Context().nevoStations) {
    const QString own = Context().ownStation ? Context().ownStation() : QString();
    // The codes are compared without regard to letter case, so the own station is left out however
    // it is written.
    for (auto& station : Context().nevoStations())
      if (station.first.compare(own, Qt::CaseInsensitive) != 0) m_stations.push_back(station);
  }
  QComboBox* combo = Combo(IDC_STATION);
  combo->clear();
  // The blank entry carries an empty code and stands for no watched station; an empty m_station
  // finds it in ToControls. The list must therefore be filled before the values are shown.
  combo->addItem(QString(), QString());
  for (const auto& [code, description] : m_stations) combo->addItem(description, code);
  combo->setEnabled(Context().NevoConnected());
  // The dialog searches the sources of the user's all-sources session.
  Item(IDC_SIMILAR)->setEnabled(Context().Connected() && Context().editNevoSimilarSearch);
}

void COptNevoGeneral::OnSimilar() {
  if (!Context().editNevoSimilarSearch) return;
  // The callback edits a copy, so a cancelled dialog leaves m_similar alone. The new values reach
  // the store only in Write.
  std::array<QString, 3> edited = m_similar;
  if (Context().editNevoSimilarSearch(edited[0], edited[1], edited[2], this)) m_similar = edited;
}

// Reads the bound options first, then the page's own fields.
void COptNevoGeneral::Load(bool d) {
  CNevoOptionPage::Load(d);
  m_history = static_cast<int>(Get(NW::Registry, kOptHistory, d));
  for (std::size_t i = 0; i < m_similar.size(); ++i) m_similar[i] = NevoQ(Store().Get_String(kSimilarOptions[i], d));
  // With defaults asked for, or without a connection, no station is watched. Otherwise the stored
  // one is fetched from the server.
  m_station.clear();
  if (!d && Context().NevoConnected() && Context().nevoSettings) {
    try {
      m_station = NevoQ(Context().nevoSettings->Get_NevoMonitoringStation());
    } catch (const _com_error&) {
    }
  }
}

void COptNevoGeneral::ToControls() {
  CNevoOptionPage::ToControls();
  Edit(IDC_HISTORY)->setText(QString::number(m_history));
  // A station that is not in the list gives index -1, and the box shows no choice. FromControls
  // skips that index and keeps m_station as loaded.
  if (Context().NevoConnected()) Combo(IDC_STATION)->setCurrentIndex(Combo(IDC_STATION)->findData(m_station));
}

// Empty when the history length is a number from 3 to 30, otherwise the message to show. The
// number goes into a scratch variable: the check leaves m_history alone.
QString COptNevoGeneral::RangeError() {
  int value = 0;
  return ReadNumber(Edit(IDC_HISTORY), 3, 30, value) ? QString() : RangeText(3, 30);
}

void COptNevoGeneral::FromControls() {
  CNevoOptionPage::FromControls();
  ReadNumber(Edit(IDC_HISTORY), 3, 30, m_history);
  QComboBox* combo = Combo(IDC_STATION);
  // Taken over only from a box that was filled under a live connection and has a choice.
  if (Context().NevoConnected() && combo->currentIndex() >= 0) m_station = combo->currentData().toString();
}

// The base comes first because it clears m_writeFailed, which the station's write further down may
// set again.
bool COptNevoGeneral::Write() {
  CNevoOptionPage::Write();
  Put(NW::Registry, kOptHistory, m_history);
  for (std::size_t i = 0; i < m_similar.size(); ++i) Store().Put_String(kSimilarOptions[i], NevoC(m_similar[i]));
  // The history length and the similar search go to the page's local store in any case; the
  // watched station needs the monitoring connection.
  if (Context().NevoConnected() && Context().nevoSettings) {
    try {
      Context().nevoSettings->Put_NevoMonitoringStation(NevoC(m_station));
    } catch (const _com_error&) {
      m_writeFailed = true;
    }
  }
  return true;
}

// ---------------------------------------------------------------- starting and closing

namespace {
constexpr UINT S_NM = 27630;
using NMx = COptNevoMode;
// Both "keep" radio buttons use the text S_NM + 4, so a change of that text shows in both places.
const zui::DialogItem kItems_NM[] = {
    {ControlKind::CheckBox, NMx::IDC_FORCE, S_NM + 1, 7, 7, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NMx::IDC_START_CHECK, S_NM + 2, 7, 22, 250, 10, kTabNevo},
    {ControlKind::RadioButton, NMx::IDC_START_SWITCH, S_NM + 3, 17, 34, 240, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NMx::IDC_START_KEEP, S_NM + 4, 17, 46, 240, 10, kTabNevo},
    {ControlKind::CheckBox, NMx::IDC_CLOSE_CHECK, S_NM + 5, 7, 62, 250, 10, kTabNevo},
    {ControlKind::RadioButton, NMx::IDC_CLOSE_SWITCH, S_NM + 6, 17, 74, 240, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NMx::IDC_CLOSE_KEEP, S_NM + 4, 17, 86, 240, 10, kTabNevo},
    {ControlKind::CheckBox, NMx::IDC_CONFIRM_CLOSE, S_NM + 7, 7, 102, 250, 10, kTabNevo},
};
const zui::DialogTemplate kTemplate_NM{1079, S_NM, "MS Shell Dlg", 8, 264, 120, kItems_NM};
} // namespace

// The confirmation box is stored inverted: a tick writes 0 under id 102. Each pair of switches
// stores 1 for its first button.
COptNevoMode::COptNevoMode(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NM,
                      {{IDC_FORCE, 0, NW::Registry, 111, NSh::Check},
                       {IDC_START_CHECK, 0, NW::Registry, 103, NSh::Check},
                       {IDC_CLOSE_CHECK, 0, NW::Registry, 104, NSh::Check},
                       {IDC_CONFIRM_CLOSE, 0, NW::Registry, 102, NSh::Inverted},
                       {IDC_START_SWITCH, IDC_START_KEEP, NW::Registry, 105, NSh::FirstIsOne},
                       {IDC_CLOSE_SWITCH, IDC_CLOSE_KEEP, NW::Registry, 106, NSh::FirstIsOne}}) {
  // Ten dialog units turned into pixels for the page's font, so the indent grows with the text.
  const zui::Rect indent = zui::MapDialogRect(zui::Rect(0, 0, 10, 0), zui::DialogBaseUnits(font()));
  for (UINT id : {IDC_FORCE, IDC_START_CHECK, IDC_START_SWITCH, IDC_START_KEEP, IDC_CLOSE_CHECK, IDC_CLOSE_SWITCH,
                  IDC_CLOSE_KEEP, IDC_CONFIRM_CLOSE}) {
    const bool radio = id == IDC_START_SWITCH || id == IDC_START_KEEP || id == IDC_CLOSE_SWITCH || id == IDC_CLOSE_KEEP;
    if (!radio) {
      // Check boxes take a plain row of the main grid.
      AddRow(MainGrid(), Item(id));
      continue;
    }
    // The switches stand indented under their reminder.
    auto* row = new QHBoxLayout;
    row->addSpacing(indent.Width());
    row->addWidget(Item(id), 1);
    MainGrid()->addLayout(row, MainGrid()->rowCount(), 0, 1, 3);
  }
  AddStretch();
  // toggled also fires when ToControls changes a box, so the enabling follows loaded values as it
  // does a click. The confirmation box governs nothing and is left out.
  for (UINT id : {IDC_FORCE, IDC_START_CHECK, IDC_CLOSE_CHECK})
    connect(Check(id), &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

void COptNevoMode::InitDialog() {
  // Without the callback the night mode counts as available.
  m_available = !Context().nightModeAvailable || Context().nightModeAvailable();
}

// Works out the enabling from the three check boxes alone. The forced mode locks everything below
// it except the confirmation box. A ticked reminder locks its own pair of switches: with force
// off, start ticked and close not, the start switches are grey and the close switches can be used.
// Greyed controls keep their values, and these are still written.
void COptNevoMode::UpdateEnabling() {
  // A box can change before the page has been created; then there is nothing to set yet.
  if (!IsCreated()) return;
  const bool force = Check(IDC_FORCE)->isChecked();
  const bool start = Check(IDC_START_CHECK)->isChecked();
  const bool close = Check(IDC_CLOSE_CHECK)->isChecked();
  Item(IDC_FORCE)->setEnabled(m_available);
  Item(IDC_START_CHECK)->setEnabled(m_available && !force);
  Item(IDC_CLOSE_CHECK)->setEnabled(m_available && !force);
  for (UINT id : {IDC_START_SWITCH, IDC_START_KEEP}) Item(id)->setEnabled(m_available && !force && !start);
  for (UINT id : {IDC_CLOSE_SWITCH, IDC_CLOSE_KEEP}) Item(id)->setEnabled(m_available && !force && !close);
}

// ---------------------------------------------------------------- alerts

namespace {
constexpr UINT S_NA = 27650;
using NAx = COptNevoAlarm;
// kPriEdits and kPriIds run in step: index i is priority i + 1 in both. The ids are not
// consecutive, since priority 6 is stored under 40, so the table must be used rather than i + 1.
constexpr UINT kPriEdits[6] = {NAx::IDC_PRI1, NAx::IDC_PRI2, NAx::IDC_PRI3, NAx::IDC_PRI4, NAx::IDC_PRI5, NAx::IDC_PRI6};
constexpr int kPriIds[6] = {kPri1, 2, 3, 4, kPri5, kPri6};
// The labels before the six priority fields have plain numbers as ids. The same numbers stand in
// the constructor's rows, and both places must agree.
const zui::DialogItem kItems_NA[] = {
    {ControlKind::CheckBox, NAx::IDC_SOUND, S_NA + 1, 7, 7, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NAx::IDC_VISUAL, S_NA + 2, 7, 19, 250, 10, kTabNevo},
    {ControlKind::Static, NAx::IDC_DURATION_LABEL, S_NA + 3, 17, 33, 90, 8},
    {ControlKind::Edit, NAx::IDC_DURATION, 0, 110, 31, 30, 12, kTabNevo},
    {ControlKind::Static, NAx::IDC_SECONDS, S_NA + 4, 144, 33, 40, 8},
    {ControlKind::CheckBox, NAx::IDC_KEEP, S_NA + 5, 7, 47, 250, 10, kTabNevo},
    {ControlKind::GroupBox, NAx::IDC_SIGNALS, S_NA + 6, 7, 61, 250, 100},
    {ControlKind::Static, 11715, S_NA + 7, 14, 75, 60, 8},
    {ControlKind::Edit, NAx::IDC_PRI1, 0, 80, 73, 30, 12, kTabNevo},
    {ControlKind::Static, 11287, S_NA + 8, 14, 89, 60, 8},
    {ControlKind::Edit, NAx::IDC_PRI2, 0, 80, 87, 30, 12, kTabNevo},
    {ControlKind::Static, 11288, S_NA + 9, 14, 103, 60, 8},
    {ControlKind::Edit, NAx::IDC_PRI3, 0, 80, 101, 30, 12, kTabNevo},
    {ControlKind::Static, 11289, S_NA + 10, 14, 117, 60, 8},
    {ControlKind::Edit, NAx::IDC_PRI4, 0, 80, 115, 30, 12, kTabNevo},
    {ControlKind::Static, 11290, S_NA + 11, 14, 131, 60, 8},
    {ControlKind::Edit, NAx::IDC_PRI5, 0, 80, 129, 30, 12, kTabNevo},
    {ControlKind::Static, 11292, S_NA + 12, 14, 145, 60, 8},
    {ControlKind::Edit, NAx::IDC_PRI6, 0, 80, 143, 30, 12, kTabNevo},
};
const zui::DialogTemplate kTemplate_NA{1074, S_NA, "MS Shell Dlg", 8, 264, 168, kItems_NA};
} // namespace

// Only the three check boxes are bound. The seven numbers are kept in m_numbers and handled by the
// overrides.
COptNevoAlarm::COptNevoAlarm(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NA,
                      {{IDC_SOUND, 0, NW::Nevo, kSound, NSh::Check},
                       {IDC_VISUAL, 0, NW::Nevo, kVisual, NSh::Check},
                       {IDC_KEEP, 0, NW::Nevo, kKeepVisual, NSh::Check}}) {
  LayOutNevo(this, MainGrid(),
         {{IDC_SOUND}, {IDC_VISUAL}, {IDC_DURATION_LABEL, 0, IDC_DURATION, IDC_SECONDS}, {IDC_KEEP}, {IDC_SIGNALS},
          {11715, IDC_SIGNALS, IDC_PRI1}, {11287, IDC_SIGNALS, IDC_PRI2}, {11288, IDC_SIGNALS, IDC_PRI3},
          {11289, IDC_SIGNALS, IDC_PRI4}, {11290, IDC_SIGNALS, IDC_PRI5}, {11292, IDC_SIGNALS, IDC_PRI6}},
         [this](UINT id) { return GroupGrid(id); });
  AddStretch();
}

void COptNevoAlarm::Load(bool d) {
  CNevoOptionPage::Load(d);
  // m_numbers[0] is the duration, and entries 1 to 6 are the priorities. For i = 5 the option 40
  // goes into m_numbers[6]. ToControls, FromControls and Write count the same way.
  m_numbers[0] = Get(NW::Nevo, kDuration, d);
  for (int i = 0; i < 6; ++i) m_numbers[static_cast<std::size_t>(i + 1)] = Get(NW::Nevo, kPriIds[i], d);
}

void COptNevoAlarm::ToControls() {
  CNevoOptionPage::ToControls();
  Edit(IDC_DURATION)->setText(QString::number(m_numbers[0]));
  for (int i = 0; i < 6; ++i) Edit(kPriEdits[i])->setText(QString::number(m_numbers[static_cast<std::size_t>(i + 1)]));
}

QString COptNevoAlarm::RangeError() {
  int value = 0;
  // The priorities are tested before the duration, so with both out of range the message names 0
  // to 100.
  for (UINT id : kPriEdits)
    if (!ReadNumber(Edit(id), 0, 100, value)) return RangeText(0, 100);
  // The flashing's seconds have no bound of their own, but must be a number.
  if (!ReadNumber(Edit(IDC_DURATION), 0, 1000000, value)) return RangeText(0, 1000000);
  return {};
}

// Every field is taken over on its own: one that does not hold a valid number keeps its former
// value and does not hold up the others.
void COptNevoAlarm::FromControls() {
  CNevoOptionPage::FromControls();
  int value = 0;
  if (ReadNumber(Edit(IDC_DURATION), 0, 1000000, value)) m_numbers[0] = value;
  for (int i = 0; i < 6; ++i)
    if (ReadNumber(Edit(kPriEdits[i]), 0, 100, value)) m_numbers[static_cast<std::size_t>(i + 1)] = value;
}

// The numbers go to the monitoring store, so without its connection Put drops them all.
bool COptNevoAlarm::Write() {
  CNevoOptionPage::Write();
  Put(NW::Nevo, kDuration, m_numbers[0]);
  for (int i = 0; i < 6; ++i) Put(NW::Nevo, kPriIds[i], m_numbers[static_cast<std::size_t>(i + 1)]);
  return true;
}

// ---------------------------------------------------------------- button bar

namespace {
constexpr UINT S_NB = 27670;
using NBLx = COptNevoBtnList;
// The last check box stands ten units further right than the one above it because it depends on
// it.
const zui::DialogItem kItems_NB[] = {
    {ControlKind::CheckBox, NBLx::IDC_NOTE, S_NB + 1, 7, 7, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NBLx::IDC_PRINT, S_NB + 2, 7, 19, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NBLx::IDC_DELETE2, S_NB + 3, 7, 31, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NBLx::IDC_STATION_BTN, S_NB + 4, 7, 43, 250, 10, kTabNevo},
    {ControlKind::GroupBox, NBLx::IDC_ARRANGE, S_NB + 5, 7, 57, 250, 40},
    {ControlKind::CheckBox, NBLx::IDC_ONLINE_TOP, S_NB + 6, 14, 69, 236, 10, kTabNevo},
    {ControlKind::CheckBox, NBLx::IDC_EMAIL_TOP, S_NB + 7, 24, 81, 226, 10, kTabNevo},
};
const zui::DialogTemplate kTemplate_NB{1093, S_NB, "MS Shell Dlg", 8, 264, 104, kItems_NB};
} // namespace

// The first three boxes store their tick as it is. The station button's box is inverted: a tick
// writes kShowStation as 0.
COptNevoBtnList::COptNevoBtnList(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NB,
                      {{IDC_NOTE, 0, NW::Main, kHideNote, NSh::Check},
                       {IDC_PRINT, 0, NW::Main, kHidePrint, NSh::Check},
                       {IDC_DELETE2, 0, NW::Main, kHideDelete2, NSh::Check},
                       {IDC_STATION_BTN, 0, NW::Main, kShowStation, NSh::Inverted},
                       {IDC_ONLINE_TOP, 0, NW::Main, kButtonSorting, NSh::Check},
                       {IDC_EMAIL_TOP, 0, NW::Main, kEmailBtnTop, NSh::Check}}) {
  LayOutNevo(this, MainGrid(),
         {{IDC_NOTE}, {IDC_PRINT}, {IDC_DELETE2}, {IDC_STATION_BTN}, {IDC_ARRANGE}, {IDC_ONLINE_TOP, IDC_ARRANGE},
          {IDC_EMAIL_TOP, IDC_ARRANGE}},
         [this](UINT id) { return GroupGrid(id); });
  AddStretch();
  connect(Check(IDC_ONLINE_TOP), &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

// The e-mail box has an effect only under the box above it. Greyed, it keeps its tick, which is
// still written.
void COptNevoBtnList::UpdateEnabling() {
  if (IsCreated()) Item(IDC_EMAIL_TOP)->setEnabled(Check(IDC_ONLINE_TOP)->isChecked());
}

// ---------------------------------------------------------------- e-mail

namespace {
constexpr UINT S_NE = 27690;
using NEx = COptNevoEmail;
const zui::DialogItem kItems_NE[] = {
    {ControlKind::CheckBox, NEx::IDC_RTF, S_NE + 1, 7, 7, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NEx::IDC_PRINT_FORMATTED, S_NE + 2, 7, 19, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NEx::IDC_OPEN_FORMATTED, S_NE + 3, 7, 31, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NEx::IDC_SET_READ, S_NE + 4, 7, 43, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NEx::IDC_OPTIMAL, S_NE + 5, 7, 55, 250, 10, kTabNevo},
};
const zui::DialogTemplate kTemplate_NE{1730, S_NE, "MS Shell Dlg", 8, 264, 72, kItems_NE};
} // namespace

// The box for formatted printing is inverted: a tick stores kEmailZavPrinting as 0.
COptNevoEmail::COptNevoEmail(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NE,
                      {{IDC_RTF, 0, NW::Main, kEmailRtf, NSh::Check},
                       {IDC_PRINT_FORMATTED, 0, NW::Main, kEmailZavPrinting, NSh::Inverted},
                       {IDC_OPEN_FORMATTED, 0, NW::Registry, 114, NSh::Check},
                       {IDC_SET_READ, 0, NW::Registry, 115, NSh::Check},
                       {IDC_OPTIMAL, 0, NW::Registry, 141, NSh::Check}}) {
  // The mail account stands at the top, above the check boxes, once the page is first shown.
  m_mailRow = MainGrid()->rowCount();
  // An empty spacer holds the row, so the check boxes added next come below it. Without it the
  // first of them would take the place of the mail account.
  MainGrid()->addItem(new QSpacerItem(0, 0), m_mailRow, 0);
  for (UINT id : {IDC_RTF, IDC_PRINT_FORMATTED, IDC_OPEN_FORMATTED, IDC_SET_READ, IDC_OPTIMAL}) AddRow(MainGrid(), Item(id));
  AddStretch();
}

// The mail settings are created only when the page opens, inside this page and on the context's
// store. The span of -1 lets them reach to the last column.
void COptNevoEmail::InitDialog() {
  m_mailSettings = new CDlgNevoEMailSettings(this, CDlgNevoEMailSettings::Use::Embedded, Context().store);
  MainGrid()->addWidget(m_mailSettings, m_mailRow, 0, 1, -1);
}

bool COptNevoEmail::Write() {
  const bool written = CNevoOptionPage::Write();
  // The account is saved only if the page was opened; until then no mail settings exist and the
  // stored account stays as it is.
  if (m_mailSettings) m_mailSettings->SaveSettings();
  return written;
}

// ---------------------------------------------------------------- hit list

namespace {
constexpr UINT S_NT = 27710;
// The second text takes the number of rows in place of its "%1".
constexpr UINT kOneRow = 27221, kRows = 27222; // "Table (1 row)", "Table (%1 rows)"
using NTx = COptNevoTrefferliste;
// The three preview buttons are one set, so only the first carries WS_GROUP; the seconds field
// below them belongs to the two modes that show a preview.
const zui::DialogItem kItems_NT[] = {
    {ControlKind::Static, NTx::IDC_VIEW_LABEL, S_NT + 1, 7, 9, 80, 8},
    {ControlKind::ComboBox, NTx::IDC_VIEW, 0, 90, 7, 120, 100, kTabNevo},
    {ControlKind::GroupBox, NTx::IDC_PREVIEW_GROUP, S_NT + 2, 7, 24, 250, 60},
    {ControlKind::RadioButton, NTx::IDC_NEVER, S_NT + 3, 14, 34, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NTx::IDC_TITLE, S_NT + 4, 14, 46, 230, 10, kTabNevo},
    {ControlKind::RadioButton, NTx::IDC_ARTICLE, S_NT + 5, 14, 58, 230, 10, kTabNevo},
    {ControlKind::Static, NTx::IDC_CLOSE_LABEL, S_NT + 6, 14, 72, 120, 8},
    {ControlKind::Edit, NTx::IDC_SECONDS, 0, 140, 70, 40, 12, kTabNevo},
    {ControlKind::Static, NTx::IDC_SECONDS_LABEL, S_NT + 7, 184, 72, 40, 8},
    {ControlKind::CheckBox, NTx::IDC_HIGHLIGHT, S_NT + 8, 7, 90, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_READ_MARK, S_NT + 9, 7, 102, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_OPEN_NEXT, S_NT + 10, 7, 114, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_PRINT_MOVE, S_NT + 11, 7, 126, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_DUPLICATES, S_NT + 12, 7, 138, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_OLD_UPDATES, S_NT + 13, 7, 150, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_ANIMATE, S_NT + 14, 7, 162, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_JUMP_INBOX, S_NT + 15, 7, 174, 250, 10, kTabNevo},
    {ControlKind::CheckBox, NTx::IDC_JUMP_FOLDER, S_NT + 16, 7, 186, 250, 10, kTabNevo},
    {ControlKind::GroupBox, NTx::IDC_FOCUS_GROUP, S_NT + 17, 7, 200, 250, 34},
    {ControlKind::RadioButton, NTx::IDC_FOCUS_RECENT, S_NT + 18, 14, 210, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NTx::IDC_FOCUS_OLDEST, S_NT + 19, 14, 222, 230, 10, kTabNevo},
    {ControlKind::GroupBox, NTx::IDC_OPEN_GROUP, S_NT + 20, 7, 238, 250, 46},
    {ControlKind::RadioButton, NTx::IDC_KEEP_LIST, S_NT + 21, 14, 248, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::CheckBox, NTx::IDC_SINGLE, S_NT + 22, 24, 260, 220, 10, kTabNevo},
    {ControlKind::RadioButton, NTx::IDC_KEEP_ARTICLE, S_NT + 23, 14, 272, 230, 10, kTabNevo},
    {ControlKind::GroupBox, NTx::IDC_SORT_GROUP, S_NT + 24, 7, 288, 250, 34},
    {ControlKind::RadioButton, NTx::IDC_ASCENDING, S_NT + 25, 14, 298, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NTx::IDC_DESCENDING, S_NT + 26, 14, 310, 230, 10, kTabNevo},
};
const zui::DialogTemplate kTemplate_NT{1728, S_NT, "MS Shell Dlg", 8, 264, 326, kItems_NT};
} // namespace

// The table height, the preview mode and its seconds are not in the table, because their values
// are neither ticks nor pairs. Of the two Index pairs, keeping the list and ascending order are
// stored as 0.
COptNevoTrefferliste::COptNevoTrefferliste(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NT,
                      {{IDC_READ_MARK, 0, NW::Registry, 108, NSh::Check},
                       {IDC_OPEN_NEXT, 0, NW::Registry, 113, NSh::Check},
                       {IDC_PRINT_MOVE, 0, NW::Registry, 116, NSh::Check},
                       {IDC_DUPLICATES, 0, NW::Nevo, kDuplicates, NSh::Check},
                       {IDC_OLD_UPDATES, 0, NW::Nevo, kRemoveOldUpdates, NSh::Check},
                       {IDC_HIGHLIGHT, 0, NW::Registry, 107, NSh::Check},
                       {IDC_FOCUS_RECENT, IDC_FOCUS_OLDEST, NW::Nevo, kFocusAktuell, NSh::FirstIsOne},
                       {IDC_ANIMATE, 0, NW::Registry, 99, NSh::Check},
                       {IDC_KEEP_LIST, IDC_KEEP_ARTICLE, NW::Nevo, kOpenFocus, NSh::Index},
                       {IDC_JUMP_INBOX, 0, NW::Nevo, kJumpLatest, NSh::Check},
                       {IDC_JUMP_FOLDER, 0, NW::Nevo, kJumpLatestAblage, NSh::Check},
                       {IDC_SINGLE, 0, NW::Nevo, kSingleClick, NSh::Check},
                       {IDC_ASCENDING, IDC_DESCENDING, NW::Nevo, kNewMsgTop, NSh::Index}}) {
  LayOutNevo(this, MainGrid(),
         {{IDC_VIEW_LABEL, 0, IDC_VIEW}, {IDC_PREVIEW_GROUP}, {IDC_NEVER, IDC_PREVIEW_GROUP}, {IDC_TITLE, IDC_PREVIEW_GROUP},
          {IDC_ARTICLE, IDC_PREVIEW_GROUP}, {IDC_CLOSE_LABEL, IDC_PREVIEW_GROUP, IDC_SECONDS, IDC_SECONDS_LABEL},
          {IDC_HIGHLIGHT}, {IDC_READ_MARK}, {IDC_OPEN_NEXT}, {IDC_PRINT_MOVE}, {IDC_DUPLICATES}, {IDC_OLD_UPDATES},
          {IDC_ANIMATE}, {IDC_JUMP_INBOX}, {IDC_JUMP_FOLDER}, {IDC_FOCUS_GROUP}, {IDC_FOCUS_RECENT, IDC_FOCUS_GROUP},
          {IDC_FOCUS_OLDEST, IDC_FOCUS_GROUP}, {IDC_OPEN_GROUP}, {IDC_KEEP_LIST, IDC_OPEN_GROUP},
          {IDC_SINGLE, IDC_OPEN_GROUP}, {IDC_KEEP_ARTICLE, IDC_OPEN_GROUP}, {IDC_SORT_GROUP},
          {IDC_ASCENDING, IDC_SORT_GROUP}, {IDC_DESCENDING, IDC_SORT_GROUP}},
         [this](UINT id) { return GroupGrid(id); });
  AddStretch();
  // The single-click box depends on the radio button above it and is moved in by ten dialog units.
  Item(IDC_SINGLE)->setContentsMargins(zui::MapDialogRect(zui::Rect(0, 0, 10, 0), zui::DialogBaseUnits(font())).Width(), 0, 0, 0);
  // The three preview buttons have no binding, so PairRadios made no group for them. A group of
  // their own keeps them apart from the other radio buttons.
  auto* preview = new QButtonGroup(this);
  for (UINT id : {IDC_NEVER, IDC_TITLE, IDC_ARTICLE}) preview->addButton(Btn(id));
  // clicked comes only from the user, not from setChecked, so showing a loaded mode does not read
  // it back.
  for (UINT id : {IDC_NEVER, IDC_TITLE, IDC_ARTICLE})
    connect(Btn(id), &QAbstractButton::clicked, this, [this] {
      ReadMode();
      UpdateEnabling();
    });
  // toggled is used here because the single-click box must also follow when the loaded value
  // switches the pair.
  for (UINT id : {IDC_KEEP_LIST, IDC_KEEP_ARTICLE})
    connect(Btn(id), &QAbstractButton::toggled, this, [this] { UpdateEnabling(); });
  // The seconds are checked once the entry is finished, not at every key, so a half-typed number
  // is not corrected under the user's hands.
  connect(Edit(IDC_SECONDS), &QLineEdit::editingFinished, this, [this] { TakeSeconds(); });
}

void COptNevoTrefferliste::InitDialog() {
  QComboBox* combo = Combo(IDC_VIEW);
  combo->clear();
  // Entry n stands for n + 1 rows: 0 is one row, 9 is ten.
  combo->addItem(zui::loadString(kOneRow));
  for (int rows = 2; rows <= 10; ++rows) combo->addItem(zui::loadString(kRows).arg(rows));
}

void COptNevoTrefferliste::Load(bool d) {
  CNevoOptionPage::Load(d);
  // The store counts rows from 1, the box from 0: a stored height of 3 becomes entry 2. Write adds
  // the 1 again.
  m_view = static_cast<int>(Store().Get_LineHeight(kNevoHitListArea, d)) - 1;
  m_mode = static_cast<int>(Get(NW::Registry, kOptPreviewMode, d));
  m_seconds = static_cast<int>(Get(NW::Registry, kOptPreviewSeconds, d));
}

void COptNevoTrefferliste::ToControls() {
  CNevoOptionPage::ToControls();
  SetComboIndex(Combo(IDC_VIEW), m_view);
  // Mode 0 is no preview and 2 the article; any other value shows as the title.
  Btn(m_mode == 0 ? IDC_NEVER : m_mode == 2 ? IDC_ARTICLE : IDC_TITLE)->setChecked(true);
}

// The reverse of ToControls, giving 0, 1 or 2. With neither of the outer two checked the mode is
// 1.
void COptNevoTrefferliste::ReadMode() {
  m_mode = Btn(IDC_NEVER)->isChecked() ? 0 : Btn(IDC_ARTICLE)->isChecked() ? 2 : 1;
}

void COptNevoTrefferliste::TakeSeconds() {
  // A number is held inside 1 to 10000; an empty or broken text keeps the last value.
  bool ok = false;
  // An entry too large for 64 bits fails here as letters do, and the last value stays.
  const qlonglong typed = Edit(IDC_SECONDS)->text().trimmed().toLongLong(&ok);
  // 0 becomes 1, and 20000 becomes 10000.
  if (ok) m_seconds = static_cast<int>(std::clamp<qlonglong>(typed, 1, 10000));
  // Shows the value really held, so a corrected or refused entry is visible at once. With the
  // preview off the field is left empty.
  if (m_mode != 0) Edit(IDC_SECONDS)->setText(QString::number(m_seconds));
}

// Brings the dependent controls in line with m_mode, which must be up to date: the click handler
// calls ReadMode first.
void COptNevoTrefferliste::UpdateEnabling() {
  if (!IsCreated()) return;
  const bool on = m_mode != 0;
  for (UINT id : {IDC_CLOSE_LABEL, IDC_SECONDS, IDC_SECONDS_LABEL}) Item(id)->setEnabled(on);
  if (on) {
    // A stored value outside the range is replaced by 10, not moved to the nearest bound as a
    // typed one is.
    if (m_seconds < 1 || m_seconds > 10000) m_seconds = 10;
    Edit(IDC_SECONDS)->setText(QString::number(m_seconds));
  } else {
    // Only the field is emptied. m_seconds stays, so switching the preview on again brings the
    // number back.
    Edit(IDC_SECONDS)->clear();
  }
  // Single click can be chosen only while the list is kept.
  Item(IDC_SINGLE)->setEnabled(Btn(IDC_KEEP_LIST)->isChecked());
}

void COptNevoTrefferliste::FromControls() {
  CNevoOptionPage::FromControls();
  // The present entry is passed along as the value to fall back on.
  m_view = GetComboIndex(Combo(IDC_VIEW), m_view);
  // Must come before the seconds: TakeSeconds looks at m_mode, and with the preview off the empty
  // field is not read at all.
  ReadMode();
  if (m_mode != 0) TakeSeconds();
}

bool COptNevoTrefferliste::Write() {
  CNevoOptionPage::Write();
  // Only entries 0 to 9 are written, as heights 1 to 10. Anything else leaves the stored height as
  // it is.
  if (m_view >= 0 && m_view <= 9) Store().Put_LineHeight(static_cast<DWORD>(m_view + 1), kNevoHitListArea);
  Put(NW::Registry, kOptPreviewMode, m_mode);
  // With the preview off the seconds stay as stored.
  if (m_mode != 0) Put(NW::Registry, kOptPreviewSeconds, m_seconds);
  return true;
}

// ---------------------------------------------------------------- complete

namespace {
constexpr UINT S_NC = 27740;
using NCPx = COptNevoCompleted;
// The sorting and focus controls use the hit list page's texts, counted from S_NT. Changing one of
// those strings changes both pages.
const zui::DialogItem kItems_NC[] = {
    {ControlKind::CheckBox, NCPx::IDC_JUMP, S_NC + 1, 7, 7, 250, 10, kTabNevo},
    {ControlKind::GroupBox, NCPx::IDC_SORT_GROUP, S_NT + 24, 7, 21, 250, 34},
    {ControlKind::RadioButton, NCPx::IDC_ASCENDING, S_NT + 25, 14, 31, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NCPx::IDC_DESCENDING, S_NT + 26, 14, 43, 230, 10, kTabNevo},
    {ControlKind::GroupBox, NCPx::IDC_FOCUS_GROUP, S_NC + 2, 7, 59, 250, 34},
    {ControlKind::RadioButton, NCPx::IDC_FOCUS_RECENT, S_NT + 18, 14, 69, 230, 10, kTabNevo | WS_GROUP},
    {ControlKind::RadioButton, NCPx::IDC_FOCUS_OLDEST, S_NT + 19, 14, 81, 230, 10, kTabNevo},
};
const zui::DialogTemplate kTemplate_NC{1092, S_NC, "MS Shell Dlg", 8, 264, 100, kItems_NC};
} // namespace

// Ascending is stored as 0 and descending as 1, while for the focus the first button is stored as
// 1.
COptNevoCompleted::COptNevoCompleted(const COptionsContext& context)
    : CNevoOptionPage(context, kTemplate_NC,
                      {{IDC_JUMP, 0, NW::Nevo, kCompletedJump, NSh::Check},
                       {IDC_ASCENDING, IDC_DESCENDING, NW::Nevo, kCompletedTop, NSh::Index},
                       {IDC_FOCUS_RECENT, IDC_FOCUS_OLDEST, NW::Nevo, kCompletedFocus, NSh::FirstIsOne}}) {
  // Every control of this page is bound, so the base class does all loading and writing.
  LayOutNevo(this, MainGrid(),
         {{IDC_JUMP}, {IDC_SORT_GROUP}, {IDC_ASCENDING, IDC_SORT_GROUP}, {IDC_DESCENDING, IDC_SORT_GROUP},
          {IDC_FOCUS_GROUP}, {IDC_FOCUS_RECENT, IDC_FOCUS_GROUP}, {IDC_FOCUS_OLDEST, IDC_FOCUS_GROUP}},
         [this](UINT id) { return GroupGrid(id); });
  AddStretch();
}

// ---------------------------------------------------------------- colours

namespace {
constexpr UINT S_NK = 27750;
constexpr UINT kEmptyGroup = S_NK + 20; // "(empty)"
using NKx = COptNevoColors;
// The three background tables run in step: index i names the sample, its button and its option id,
// and m_backgrounds[i] holds the colour.
constexpr UINT kBgSamples[4] = {NKx::IDC_SEL, NKx::IDC_INACTIVE, NKx::IDC_ODD, NKx::IDC_EVEN};
constexpr UINT kBgButtons[4] = {NKx::IDC_SEL_BTN, NKx::IDC_INACTIVE_BTN, NKx::IDC_ODD_BTN, NKx::IDC_EVEN_BTN};
constexpr int kBgIds[4] = {kSelBg, kSelBgNoFocus, kOddLine, kEvenLine};
// Index i of these three tables is source group i + 1.
constexpr UINT kGroupLabels[3] = {NKx::IDC_GROUP1, NKx::IDC_GROUP2, NKx::IDC_GROUP3};
constexpr UINT kGroupButtons[3] = {NKx::IDC_GROUP1_BTN, NKx::IDC_GROUP2_BTN, NKx::IDC_GROUP3_BTN};
constexpr UINT kSourceButtons[3] = {NKx::IDC_SOURCES1, NKx::IDC_SOURCES2, NKx::IDC_SOURCES3};
constexpr UINT kColourButton = S_NK + 21, kSourcesButton = S_NK + 22;
// The source groups and the six priorities share the same box and overlap in places; the
// constructor hides one of the two sets. The priorities' ids are consecutive from IDC_PRIO1 and
// IDC_PRIO1_BTN, which the loops over "+ i" rely on.
const zui::DialogItem kItems_NK[] = {
    {ControlKind::GroupBox, NKx::IDC_BG_GROUP, S_NK + 1, 7, 7, 250, 70},
    {ControlKind::Static, NKx::IDC_SEL, S_NK + 2, 14, 19, 150, 12},
    {ControlKind::PushButton, NKx::IDC_SEL_BTN, kColourButton, 170, 18, 60, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_INACTIVE, S_NK + 3, 14, 33, 150, 12},
    {ControlKind::PushButton, NKx::IDC_INACTIVE_BTN, kColourButton, 170, 32, 60, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_ODD, S_NK + 4, 14, 47, 150, 12},
    {ControlKind::PushButton, NKx::IDC_ODD_BTN, kColourButton, 170, 46, 60, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_EVEN, S_NK + 5, 14, 61, 150, 12},
    {ControlKind::PushButton, NKx::IDC_EVEN_BTN, kColourButton, 170, 60, 60, 14, kTabNevo},
    {ControlKind::GroupBox, NKx::IDC_SOURCES_GROUP, S_NK + 6, 7, 81, 250, 56},
    {ControlKind::Static, NKx::IDC_GROUP1, S_NK + 7, 14, 93, 120, 12},
    {ControlKind::PushButton, NKx::IDC_GROUP1_BTN, kColourButton, 140, 92, 50, 14, kTabNevo},
    {ControlKind::PushButton, NKx::IDC_SOURCES1, kSourcesButton, 195, 92, 55, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_GROUP2, S_NK + 8, 14, 107, 120, 12},
    {ControlKind::PushButton, NKx::IDC_GROUP2_BTN, kColourButton, 140, 106, 50, 14, kTabNevo},
    {ControlKind::PushButton, NKx::IDC_SOURCES2, kSourcesButton, 195, 106, 55, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_GROUP3, S_NK + 9, 14, 121, 120, 12},
    {ControlKind::PushButton, NKx::IDC_GROUP3_BTN, kColourButton, 140, 120, 50, 14, kTabNevo},
    {ControlKind::PushButton, NKx::IDC_SOURCES3, kSourcesButton, 195, 120, 55, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_PRIO1, S_NK + 10, 14, 93, 60, 12},
    {ControlKind::PushButton, NKx::IDC_PRIO1_BTN, kColourButton, 80, 92, 50, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_PRIO1 + 1, S_NK + 11, 14, 107, 60, 12},
    {ControlKind::PushButton, NKx::IDC_PRIO1_BTN + 1, kColourButton, 80, 106, 50, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_PRIO1 + 2, S_NK + 12, 14, 121, 60, 12},
    {ControlKind::PushButton, NKx::IDC_PRIO1_BTN + 2, kColourButton, 80, 120, 50, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_PRIO1 + 3, S_NK + 13, 140, 93, 60, 12},
    {ControlKind::PushButton, NKx::IDC_PRIO1_BTN + 3, kColourButton, 200, 92, 50, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_PRIO1 + 4, S_NK + 14, 140, 107, 60, 12},
    {ControlKind::PushButton, NKx::IDC_PRIO1_BTN + 4, kColourButton, 200, 106, 50, 14, kTabNevo},
    {ControlKind::Static, NKx::IDC_PRIO1 + 5, S_NK + 15, 140, 121, 60, 12},
    {ControlKind::PushButton, NKx::IDC_PRIO1_BTN + 5, kColourButton, 200, 120, 50, 14, kTabNevo},
    {ControlKind::CheckBox, NKx::IDC_EMAIL_ON, S_NK + 16, 7, 142, 130, 10, kTabNevo},
    {ControlKind::Static, NKx::IDC_EMAIL, S_NK + 17, 140, 141, 60, 12},
    {ControlKind::PushButton, NKx::IDC_EMAIL_BTN, kColourButton, 200, 140, 50, 14, kTabNevo},
    {ControlKind::CheckBox, NKx::IDC_TASK_ON, S_NK + 18, 7, 158, 130, 10, kTabNevo},
    {ControlKind::Static, NKx::IDC_TASK, S_NK + 19, 140, 157, 60, 12},
    {ControlKind::PushButton, NKx::IDC_TASK_BTN, kColourButton, 200, 156, 50, 14, kTabNevo},
    {ControlKind::CheckBox, NKx::IDC_TEXT_COLOUR, S_NK + 23, 7, 174, 250, 10, kTabNevo},
    {ControlKind::GroupBox, NKx::IDC_SAT_GROUP, S_NK + 24, 7, 188, 250, 40},
    {ControlKind::Static, NKx::IDC_ONLINE_LABEL, S_NK + 25, 14, 200, 100, 8},
    {ControlKind::Edit, NKx::IDC_ONLINE, 0, 120, 198, 30, 12, kTabNevo},
    {ControlKind::Static, NKx::IDC_ONLINE_PCT, S_NK + 27, 154, 200, 20, 8},
    {ControlKind::Static, NKx::IDC_OFFLINE_LABEL, S_NK + 26, 14, 214, 100, 8},
    {ControlKind::Edit, NKx::IDC_OFFLINE, 0, 120, 212, 30, 12, kTabNevo},
    {ControlKind::Static, NKx::IDC_OFFLINE_PCT, S_NK + 27, 154, 214, 20, 8},
};
const zui::DialogTemplate kTemplate_NK{34029, S_NK, "MS Shell Dlg", 8, 264, 234, kItems_NK};

// Colours a label as a sample. A label does not fill its own background by default, so that has to
// be switched on for the Window colour to show. A missing label is passed over.
void PaintNevoSample(QLabel* label, COLORREF text, COLORREF background) {
  if (!label) return;
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, zui::toQColor(background));
  palette.setColor(QPalette::WindowText, zui::toQColor(text));
  label->setPalette(palette);
}
} // namespace

// Turns a stored 0 to 255 into a rounded percentage: 128 gives 50.2 and so 50.
int COptNevoColors::ToPercent(LONG value) { return static_cast<int>(std::floor(value * 100.0 / 255.0 + 0.5)); }
// The way back, rounded too: 50 percent is 127.5 and becomes 128. The two do not always cancel
// out: 100 gives 39 percent, and 39 percent gives 99.
LONG COptNevoColors::FromPercent(int percent) { return static_cast<LONG>(std::floor(percent * 255.0 / 100.0 + 0.5)); }

COptNevoColors::COptNevoColors(const COptionsContext& context, Chooser chooser, SourcesEditor sources)
    : CNevoOptionPage(context, kTemplate_NK,
                      {{IDC_EMAIL_ON, 0, NW::Nevo, kEmailColorOn, NSh::Check},
                       {IDC_TASK_ON, 0, NW::Nevo, kTaskColorOn, NSh::Check},
                       {IDC_TEXT_COLOUR, 0, NW::Nevo, kUseColorText, NSh::Check}}),
      m_chooser(std::move(chooser)), m_sourcesEditor(std::move(sources)) {
  // The samples' rows are laid out by hand, since a sample takes two columns and its button the
  // third.
  QGridLayout* bg = GroupGrid(IDC_BG_GROUP);
  for (int i = 0; i < 4; ++i) {
    const int r = bg->rowCount();
    bg->addWidget(Item(kBgSamples[i]), r, 0, 1, 2);
    bg->addWidget(Item(kBgButtons[i]), r, 2);
  }
  QGridLayout* groups = GroupGrid(IDC_SOURCES_GROUP);
  if (!context.kiv) {
    for (int i = 0; i < 3; ++i) {
      const int r = groups->rowCount();
      Label(kGroupLabels[i])->setWordWrap(true);
      groups->addWidget(Item(kGroupLabels[i]), r, 0, 1, 2);
      groups->addWidget(Item(kGroupButtons[i]), r, 2);
      groups->addWidget(Item(kSourceButtons[i]), r, 3);
    }
    // The priorities are only hidden. They are still loaded, painted and written, so the rest of
    // the page needs no branch for the edition.
    for (UINT i = 0; i < 6; ++i) ShowRow(false, {Item(IDC_PRIO1 + i), Item(IDC_PRIO1_BTN + i)});
  } else {
    // The Kiv edition colours by priority: priorities n and n + 3 share the row of group n.
    for (UINT i = 0; i < 3; ++i) {
      const int r = groups->rowCount();
      groups->addWidget(Item(IDC_PRIO1 + i), r, 0);
      groups->addWidget(Item(IDC_PRIO1_BTN + i), r, 1);
      groups->addWidget(Item(IDC_PRIO1 + i + 3), r, 2);
      groups->addWidget(Item(IDC_PRIO1_BTN + i + 3), r, 3);
    }
    // In the Kiv edition the source groups are hidden in turn and keep their values in the same
    // way.
    for (int i = 0; i < 3; ++i) ShowRow(false, {Item(kGroupLabels[i]), Item(kGroupButtons[i]), Item(kSourceButtons[i])});
  }
  // Each of the two switchable colours has its check box, sample and button on one row of the main
  // grid.
  for (auto [check, sample, button] : {std::tuple{IDC_EMAIL_ON, IDC_EMAIL, IDC_EMAIL_BTN},
                                       std::tuple{IDC_TASK_ON, IDC_TASK, IDC_TASK_BTN}}) {
    const int r = MainGrid()->rowCount();
    MainGrid()->addWidget(Item(check), r, 0);
    MainGrid()->addWidget(Item(sample), r, 1);
    MainGrid()->addWidget(Item(button), r, 2);
  }
  AddRow(MainGrid(), Item(IDC_TEXT_COLOUR));
  LayOutNevo(this, MainGrid(),
         {{IDC_SAT_GROUP}, {IDC_ONLINE_LABEL, IDC_SAT_GROUP, IDC_ONLINE, IDC_ONLINE_PCT},
          {IDC_OFFLINE_LABEL, IDC_SAT_GROUP, IDC_OFFLINE, IDC_OFFLINE_PCT}},
         [this](UINT id) { return GroupGrid(id); });
  AddStretch();

  // The index is captured by value because the loop has ended when a button is clicked. Pick gets
  // a reference to the page's own copy and changes it in place.
  for (int i = 0; i < 4; ++i)
    connect(Button(kBgButtons[i]), &QPushButton::clicked, this, [this, i] { Pick(m_backgrounds[static_cast<std::size_t>(i)]); });
  for (int i = 0; i < 3; ++i) {
    connect(Button(kGroupButtons[i]), &QPushButton::clicked, this, [this, i] { Pick(m_groupColours[static_cast<std::size_t>(i)]); });
    // EditSources counts the groups from 1, the tables from 0.
    connect(Button(kSourceButtons[i]), &QPushButton::clicked, this, [this, i] { EditSources(i + 1); });
  }
  for (UINT i = 0; i < 6; ++i)
    connect(Button(IDC_PRIO1_BTN + i), &QPushButton::clicked, this, [this, i] { Pick(m_prioColours[i]); });
  connect(Button(IDC_EMAIL_BTN), &QPushButton::clicked, this, [this] { Pick(m_email); });
  connect(Button(IDC_TASK_BTN), &QPushButton::clicked, this, [this] { Pick(m_task); });
  // textEdited comes from typing only, not from setText, so showing the loaded percent does not
  // mark it as changed.
  connect(Edit(IDC_ONLINE), &QLineEdit::textEdited, this, [this] { m_satEdited[0] = true; });
  connect(Edit(IDC_OFFLINE), &QLineEdit::textEdited, this, [this] { m_satEdited[1] = true; });
  // The sample has to be painted again too, since it shows black while its box is empty.
  for (UINT id : {IDC_EMAIL_ON, IDC_TASK_ON})
    connect(Check(id), &QCheckBox::toggled, this, [this] {
      UpdateEnabling();
      Paint();
    });
}

// Cancel gives no value at all, while OK with an emptied list gives an empty text; callers can
// thus tell "unchanged" from "no sources".
std::optional<QString> COptNevoColors::EditSourcesWithDialog(int group, const QString& sources, QWidget* parent) {
  CNevoGroupDefDlg dialog(group, sources, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GroupText();
}

void COptNevoColors::InitDialog() {
  // The colour model is read anew from the server when the page opens.
  if (Context().nevoColors) Context().nevoColors->MarkStale();
  // The task colour's row is shown only when there is a colour model and it says so.
  const bool tasks = Context().nevoColors && Context().nevoColors->ShowTaskColor();
  ShowRow(tasks, {Item(IDC_TASK_ON), Item(IDC_TASK), Item(IDC_TASK_BTN)});
}

void COptNevoColors::Load(bool d) {
  CNevoOptionPage::Load(d);
  // The sixteen custom colours are handed to the colour chooser and stored by Write.
  for (int i = 0; i < 16; ++i) m_custom[static_cast<std::size_t>(i)] = Store().Get_CustomColor(i, d);
  for (int i = 0; i < 4; ++i) m_backgrounds[static_cast<std::size_t>(i)] = static_cast<COLORREF>(Get(NW::Nevo, kBgIds[i], d));
  CNevoColorStore* model = Context().nevoColors;
  CUserSettingsStore* station = Context().nevoSettings;
  // The page edits copies: the model changes only on OK.
  const bool groupDefaults = d && m_resetSources;
  // Asking for defaults does not reset everything. The groups' colours and sources go back only
  // when m_resetSources is set; the priorities do so then too, and in the Kiv edition in any case.
  // With d set, m_resetSources off and another edition, both are read as stored.
  const bool prioDefaults = d && (Context().kiv || m_resetSources);
  for (int g = 1; g <= 3; ++g) {
    const auto i = static_cast<std::size_t>(g - 1);
    // Without a colour model the page's copies stay as they are.
    if (!model) continue;
    try {
      m_groupColours[i] = model->GetSourceGroupColor(g, groupDefaults);
      // The default of a group is an empty list of sources.
      m_sources[i] = groupDefaults ? QString() : NevoQ(model->GetSourceGroup(g));
    } catch (const _com_error&) {
      // A group colour the server cannot give is replaced by its default; the loop goes on with
      // the next group.
      m_groupColours[i] = model->GetSourceGroupColor(g, true);
    }
  }
  for (int p = 1; p <= 6; ++p) {
    if (!model) continue;
    try {
      m_prioColours[static_cast<std::size_t>(p - 1)] = model->GetPrioColor(p, prioDefaults);
    } catch (const _com_error&) {
      // Each priority falls back by itself, so one failed read does not cost the others their
      // stored colour.
      m_prioColours[static_cast<std::size_t>(p - 1)] = model->GetPrioColor(p, true);
    }
  }
  (void)station;
  // Kept as the stored 0 to 255; only the fields show percent.
  m_saturation[0] = Get(NW::Nevo, kOnlineTransp, d);
  m_saturation[1] = Get(NW::Nevo, kOfflineTransp, d);
  m_email = static_cast<COLORREF>(Get(NW::Nevo, kEmailColor, d));
  m_task = static_cast<COLORREF>(Get(NW::Nevo, kTaskColor, d));
  // Copies of the bound values, which is why the base class must have loaded before.
  m_emailOn = static_cast<int>(Value(IDC_EMAIL_ON));
  m_taskOn = static_cast<int>(Value(IDC_TASK_ON));
}

// Puts the caption and the sources of group 1 to 3 into one label. The caption's text id is S_NK +
// 6 + group, so group 1 uses S_NK + 7 as in the template. What follows the colon in that text is
// cut off to make room for the names: "a|b_c" is shown as "a, b, c", and an empty list as the
// "(empty)" text.
void COptNevoColors::ShowGroupLabel(int group) {
  QLabel* label = Label(kGroupLabels[group - 1]);
  QString caption = zui::loadString(S_NK + 6 + static_cast<UINT>(group));
  const int colon = caption.indexOf(QLatin1Char(':'));
  if (colon >= 0) caption.truncate(colon + 1);
  QString sources = m_sources[static_cast<std::size_t>(group - 1)];
  sources.replace(QLatin1Char('|'), QStringLiteral(", ")).replace(QLatin1Char('_'), QStringLiteral(", "));
  label->setText(caption + QLatin1Char(' ') + (sources.isEmpty() ? zui::loadString(kEmptyGroup) : sources));
}

void COptNevoColors::ToControls() {
  CNevoOptionPage::ToControls();
  for (int g = 1; g <= 3; ++g) ShowGroupLabel(g);
  // What is shown now is the loaded value, so neither percent counts as changed by the user.
  m_satEdited = {false, false};
  Edit(IDC_ONLINE)->setText(QString::number(ToPercent(m_saturation[0])));
  Edit(IDC_OFFLINE)->setText(QString::number(ToPercent(m_saturation[1])));
  // The base class may have changed no box, in which case no signal has painted the samples.
  Paint();
}

// Paints every sample from the page's copies, the hidden ones included. The four backgrounds are
// shown under the text colour that goes with them, while groups, priorities, e-mail and task are
// text colours shown on white.
void COptNevoColors::Paint() {
  if (!IsCreated()) return;
  const QPalette system = palette();
  // The text colour for the odd and even lines comes from the page's store; the two selection
  // samples take theirs from the system palette.
  const COLORREF fore = Store().Get_Color(0);
  PaintNevoSample(Label(IDC_SEL), zui::fromQColor(system.color(QPalette::HighlightedText)), m_backgrounds[0]);
  PaintNevoSample(Label(IDC_INACTIVE), zui::fromQColor(system.color(QPalette::ButtonText)), m_backgrounds[1]);
  PaintNevoSample(Label(IDC_ODD), fore, m_backgrounds[2]);
  PaintNevoSample(Label(IDC_EVEN), fore, m_backgrounds[3]);
  const COLORREF white = RGB(255, 255, 255);
  for (int i = 0; i < 3; ++i) PaintNevoSample(Label(kGroupLabels[i]), m_groupColours[static_cast<std::size_t>(i)], white);
  for (UINT i = 0; i < 6; ++i) PaintNevoSample(Label(IDC_PRIO1 + i), m_prioColours[i], white);
  // With the box empty the colour is not in use, and the sample's text is black.
  PaintNevoSample(Label(IDC_EMAIL), Check(IDC_EMAIL_ON)->isChecked() ? m_email : 0, white);
  PaintNevoSample(Label(IDC_TASK), Check(IDC_TASK_ON)->isChecked() ? m_task : 0, white);
}

void COptNevoColors::UpdateEnabling() {
  if (!IsCreated()) return;
  Item(IDC_EMAIL_BTN)->setEnabled(Check(IDC_EMAIL_ON)->isChecked());
  Item(IDC_TASK_BTN)->setEnabled(Check(IDC_TASK_ON)->isVisible() && Check(IDC_TASK_ON)->isChecked());
  // The sources can be edited only outside the Kiv edition and when an editor was handed to the
  // constructor.
  for (UINT id : kSourceButtons) Item(id)->setEnabled(!Context().kiv && static_cast<bool>(m_sourcesEditor));
}

// Changes one of the page's colours in place, so the reference must be to a member. A chooser that
// gives no value leaves the colour and the samples as they were.
void COptNevoColors::Pick(COLORREF& colour) {
  if (!m_chooser) return;
  if (auto chosen = m_chooser(colour, m_custom, this)) {
    colour = *chosen;
    Paint();
  }
}

void COptNevoColors::EditSources(int group) {
  if (!m_sourcesEditor) return;
  // The test is for a value, not for a text: an empty result is a valid edit that removes every
  // source of the group.
  if (auto edited = m_sourcesEditor(group, m_sources[static_cast<std::size_t>(group - 1)], this)) {
    m_sources[static_cast<std::size_t>(group - 1)] = *edited;
    ShowGroupLabel(group);
  }
}

void COptNevoColors::FromControls() {
  CNevoOptionPage::FromControls();
  // The saturation is written back only when the user changed the percent:
  // the round trip through percent would move an untouched value.
  const UINT edits[2] = {IDC_ONLINE, IDC_OFFLINE};
  for (int i = 0; i < 2; ++i) {
    QLineEdit* edit = Edit(edits[i]);
    // A stored 100 shows as 39 percent and would come back as 99; unless the user typed, it stays
    // 100.
    if (!m_satEdited[static_cast<std::size_t>(i)]) continue;
    int percent = 0;
    // 40 percent becomes 102. An entry that is no number from 0 to 100 leaves the value as it was.
    if (ReadNumber(edit, 0, 100, percent)) m_saturation[static_cast<std::size_t>(i)] = FromPercent(percent);
  }
  // Taken here because Write passes the two states on to the colour model.
  m_emailOn = GetCheck(Check(IDC_EMAIL_ON));
  m_taskOn = GetCheck(Check(IDC_TASK_ON));
}

// Stores the options first and then hands the colours to the model. The base class call has to
// come first, as it clears m_writeFailed.
bool COptNevoColors::Write() {
  CNevoOptionPage::Write();
  for (int i = 0; i < 16; ++i) Store().Put_CustomColor(i, m_custom[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) Put(NW::Nevo, kBgIds[i], static_cast<LONG>(m_backgrounds[static_cast<std::size_t>(i)]));
  Put(NW::Nevo, kOnlineTransp, m_saturation[0]);
  Put(NW::Nevo, kOfflineTransp, m_saturation[1]);
  Put(NW::Nevo, kEmailColor, static_cast<LONG>(m_email));
  Put(NW::Nevo, kTaskColor, static_cast<LONG>(m_task));
  CNevoColorStore* model = Context().nevoColors;
  // Groups and priorities are set only under a live connection.
  if (model && Context().NevoConnected()) {
    try {
      // All three groups are set before the one call that saves them; the priorities follow. The
      // first server error ends the sequence, so what comes after it is not set, and m_writeFailed
      // records it.
      for (int g = 1; g <= 3; ++g) {
        model->SetSourceGroupColor(g, m_groupColours[static_cast<std::size_t>(g - 1)]);
        model->SetSourceGroup(g, NevoC(m_sources[static_cast<std::size_t>(g - 1)]));
      }
      model->SaveSourceGroups();
      for (int p = 1; p <= 6; ++p) model->SetPrioColor(p, m_prioColours[static_cast<std::size_t>(p - 1)]);
    } catch (const _com_error&) {
      m_writeFailed = true;
    }
  }
  // These two go to the model without regard to the connection, unlike the groups above. The
  // options themselves were handed to Put before.
  if (model) {
    model->SetEmailColor(m_emailOn != 0, m_email);
    model->SetTaskColor(m_taskOn != 0, m_task);
  }
  return true;
}

// ---------------------------------------------------------------- fonts

namespace {
constexpr UINT S_NF = 27780;
constexpr int kOptButtonFontSize = 120, kPrinterUsesScreenFonts = 16;
// The index is also the radio button's place in the group, and the four texts follow in the same
// order.
constexpr int kButtonSizes[4] = {10, 12, 14, 16};

// Adapts the general fonts page to the monitoring store by means of four callbacks. They keep a
// pointer to the context and a reference to the failure flag, so both must outlive the returned
// variant.
COptFonts::Variant NevoFonts(const COptionsContext& context, bool& failed) {
  COptFonts::Variant v;
  // The second number of a pair is the font's id; the two settings below pick out 12 and 11 by it.
  v.elements = {{27303, 9}, {27304, 10}, {27305, 11}, {27306, 12}};
  v.fixedWidthFont = 12;
  v.richTextFont = 11;
  const COptionsContext* c = &context;
  v.read = [c](int id, bool printer, bool d) -> LOGFONT {
    CUserSettingsStore* store = c->nevoSettings;
    // Without a store there is no default font either, and an empty description is returned.
    if (!store) return LOGFONT{};
    try {
      // Without the connection the default is asked for, as Get does on the other pages.
      return *store->Get_NevoFont(id, printer, d || !c->NevoConnected());
    } catch (const _com_error&) {
      return *store->Get_NevoFont(id, printer, true);
    }
  };
  v.write = [c, &failed](const LOGFONT& font, int id, bool printer) {
    // Nothing is written and no failure noted while the connection is missing.
    if (!c->nevoSettings || !c->NevoConnected()) return;
    try {
      c->nevoSettings->Put_NevoFont(font, id, printer);
    } catch (const _com_error&) {
      failed = true;
    }
  };
  // Answers 1, the printer using the screen fonts, when there is no store or the server fails;
  // otherwise the stored value is reduced to 0 or 1.
  v.readSame = [c](bool d) -> int {
    if (!c->nevoSettings) return 1;
    try {
      return c->nevoSettings->Get_NevoOption(kPrinterUsesScreenFonts, d || !c->NevoConnected()) != 0;
    } catch (const _com_error&) {
      return 1;
    }
  };
  v.writeSame = [c, &failed](int same) {
    if (!c->nevoSettings || !c->NevoConnected()) return;
    try {
      c->nevoSettings->Put_NevoOption(kPrinterUsesScreenFonts, same);
    } catch (const _com_error&) {
      failed = true;
    }
  };
  return v;
}
} // namespace

// The fonts themselves are handled by the base class through the callbacks; this class adds only
// the size of the send buttons' text. The flag's address is already passed to the base here.
COptNevoFonts::COptNevoFonts(const COptionsContext& context)
    : COptFonts(context, COptFonts::Template(34028, S_NF), NevoFonts(context, m_writeFailed)) {
  // The send buttons' font size: a group of four radios below the sample.
  auto* group = new QGroupBox(zui::loadString(S_NF + 1), this);
  auto* row = new QHBoxLayout(group);
  auto* buttons = new QButtonGroup(group);
  for (int i = 0; i < 4; ++i) {
    m_radios[static_cast<std::size_t>(i)] = new QRadioButton(zui::loadString(S_NF + 2 + static_cast<UINT>(i)), group);
    buttons->addButton(m_radios[static_cast<std::size_t>(i)], i);
    row->addWidget(m_radios[static_cast<std::size_t>(i)]);
  }
  row->addStretch();
  QGridLayout* grid = MainGrid();
  // The last row gives up its stretch, so the new group stands directly below the sample;
  // AddStretch then puts the spare height beneath the group.
  grid->setRowStretch(grid->rowCount() - 1, 0);
  grid->addWidget(group, grid->rowCount(), 0, 1, 3);
  AddStretch();
}

void COptNevoFonts::Load(bool d) {
  COptFonts::Load(d);
  // The button size lies in the page's local store and is read without the monitoring connection.
  m_buttonSize = static_cast<int>(Store().Get_DWORD(kOptButtonFontSize, d));
}

void COptNevoFonts::ToControls() {
  COptFonts::ToControls();
  // A size none of the four names shows as "Normal".
  int index = 1;
  // A stored 14 selects index 2; a stored 11 matches none and stays at index 1.
  for (int i = 0; i < 4; ++i)
    if (kButtonSizes[i] == m_buttonSize) index = i;
  m_radios[static_cast<std::size_t>(index)]->setChecked(true);
}

// The size is taken from the checked button, so a size outside the table comes back as 12 once
// "Normal" has been shown for it.
void COptNevoFonts::FromControls() {
  COptFonts::FromControls();
  for (int i = 0; i < 4; ++i)
    if (m_radios[static_cast<std::size_t>(i)]->isChecked()) m_buttonSize = kButtonSizes[i];
}

bool COptNevoFonts::Write() {
  // Cleared before the base class writes, because the write callbacks set this same flag when the
  // server fails.
  m_writeFailed = false;
  COptFonts::Write();
  Store().Put_DWORD(kOptButtonFontSize, static_cast<DWORD>(m_buttonSize));
  return true;
}
