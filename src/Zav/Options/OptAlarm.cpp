/*
 * Edits how alerts are shown and which sound they make, with a second set of the same choices for
 * the inbox. Load brings the stored values into members, ToControls and FromControls translate
 * them to and from combo entries, and Write stores them. Sounds are held as stored values, not as
 * list positions, so SoundIndex and SoundOf_Alarm convert at the controls. The flag m_inbox
 * decides whether the inbox half is shown, read and written.
 */
#include "Options/OptAlarm.h"

#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Alarm = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Alarm = 27160;
constexpr UINT kModeNames = S_Alarm + 8;  // five alert views
// The order must follow COptAlarm::kSounds, since the combo position is used as the index into it:
// entry 3 shows the string S_Alarm + 16 and stands for the value 48.
constexpr UINT kSoundNames = S_Alarm + 13; // six sounds
// Stored with the opposite sense of the check box: Load turns a stored 1 into an unchecked box and
// Write turns it back.
constexpr int kOptNamelessAutoClose = 31;

using A_Alarm = COptAlarm;
const zui::DialogItem kItems_Alarm[] = {
    {ControlKind::CheckBox, A_Alarm::IDC_NAMELESS, S_Alarm + 1, 7, 7, 250, 10, kTab_Alarm},
    {ControlKind::GroupBox, A_Alarm::IDC_ALERT_GROUP, S_Alarm + 2, 7, 22, 250, 50},
    {ControlKind::Static, A_Alarm::IDC_MODE_LABEL, S_Alarm + 3, 14, 35, 70, 8},
    {ControlKind::ComboBox, A_Alarm::IDC_MODE, 0, 90, 33, 140, 80, kTab_Alarm},
    {ControlKind::Static, A_Alarm::IDC_SOUND_LABEL, S_Alarm + 4, 14, 53, 70, 8},
    {ControlKind::ComboBox, A_Alarm::IDC_SOUND, 0, 90, 51, 120, 80, kTab_Alarm},
    {ControlKind::PushButton, A_Alarm::IDC_PLAY, 0, 214, 50, 16, 14, kTab_Alarm},
    {ControlKind::GroupBox, A_Alarm::IDC_INBOX_GROUP, S_Alarm + 5, 7, 78, 250, 50},
    {ControlKind::Static, A_Alarm::IDC_INBOX_MODE_LABEL, S_Alarm + 6, 14, 91, 70, 8},
    {ControlKind::ComboBox, A_Alarm::IDC_INBOX_MODE, 0, 90, 89, 140, 80, kTab_Alarm},
    {ControlKind::Static, A_Alarm::IDC_INBOX_SOUND_LABEL, S_Alarm + 7, 14, 109, 70, 8},
    {ControlKind::ComboBox, A_Alarm::IDC_INBOX_SOUND, 0, 90, 107, 120, 80, kTab_Alarm},
    {ControlKind::PushButton, A_Alarm::IDC_INBOX_PLAY, 0, 214, 106, 16, 14, kTab_Alarm},
};
const zui::DialogTemplate kTemplate_Alarm{704, 1485, "MS Shell Dlg", 8, 264, 140, kItems_Alarm};

void FillModes_Alarm(QComboBox* combo) {
  combo->clear();
  for (UINT i = 0; i < 5; ++i) combo->addItem(zui::loadString(kModeNames + i));
}
void FillSounds_Alarm(QComboBox* combo) {
  combo->clear();
  for (UINT i = 0; i < 6; ++i) combo->addItem(zui::loadString(kSoundNames + i));
}
// Leaves the held value alone when no entry is selected. A stored 0 has no entry, so it survives a
// save in which the user picks nothing.
int SoundOf_Alarm(QComboBox* combo, int kept) {
  const int index = combo->currentIndex();
  return index >= 0 && index < static_cast<int>(std::size(COptAlarm::kSounds)) ? COptAlarm::kSounds[index] : kept;
}
} // namespace

// The reverse of kSounds, so 48 gives 3 and kSounds[3] gives 48 again. An unknown value falls to
// entry 1, and FromControls then turns it into -1.
int COptAlarm::SoundIndex(int value) {
  switch (value) {
    case -2: return 0;
    case 64: return 2;
    case 48: return 3;
    case 16: return 4;
    case 32: return 5;
    case 0: return -1;
    default: return 1;
  }
}

COptAlarm::COptAlarm(const COptionsContext& context) : COptionPageBase(context, kTemplate_Alarm) {
  AddRow(MainGrid(), Item(IDC_NAMELESS));
  QGridLayout* alerts = GroupGrid(IDC_ALERT_GROUP);
  AddRow(alerts, Item(IDC_MODE_LABEL), Item(IDC_MODE));
  AddRow(alerts, Item(IDC_SOUND_LABEL), Item(IDC_SOUND), Item(IDC_PLAY));
  QGridLayout* inbox = GroupGrid(IDC_INBOX_GROUP);
  AddRow(inbox, Item(IDC_INBOX_MODE_LABEL), Item(IDC_INBOX_MODE));
  AddRow(inbox, Item(IDC_INBOX_SOUND_LABEL), Item(IDC_INBOX_SOUND), Item(IDC_INBOX_PLAY));
  AddStretch();
  Label(IDC_MODE_LABEL)->setBuddy(Item(IDC_MODE));
  Label(IDC_SOUND_LABEL)->setBuddy(Item(IDC_SOUND));
  Label(IDC_INBOX_MODE_LABEL)->setBuddy(Item(IDC_INBOX_MODE));
  Label(IDC_INBOX_SOUND_LABEL)->setBuddy(Item(IDC_INBOX_SOUND));
  FillModes_Alarm(Combo(IDC_MODE));
  FillModes_Alarm(Combo(IDC_INBOX_MODE));
  FillSounds_Alarm(Combo(IDC_SOUND));
  FillSounds_Alarm(Combo(IDC_INBOX_SOUND));
  for (UINT id : {IDC_PLAY, IDC_INBOX_PLAY}) {
    Button(id)->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    Button(id)->setToolTip(zui::loadString(S_Alarm + 19));
  }
  connect(Button(IDC_PLAY), &QPushButton::clicked, this, [this] { Play(IDC_SOUND); });
  connect(Button(IDC_INBOX_PLAY), &QPushButton::clicked, this, [this] { Play(IDC_INBOX_SOUND); });
  m_inbox = false;
  Item(IDC_INBOX_GROUP)->setVisible(false);
}

void COptAlarm::InitDialog() {
  m_inbox = Context().ReceiveNevoAblagen();
  Item(IDC_INBOX_GROUP)->setVisible(m_inbox);
}

void COptAlarm::Load(bool d) {
  CParameterStore& s = Store();
  // A page that is not created yet asks the context itself, so that Load and Write cover the inbox
  // values if they apply. Afterwards the flag stays as InitDialog set it, in step with the visible
  // group.
  if (!IsCreated()) m_inbox = Context().ReceiveNevoAblagen();
  m_nameless = s.Get_BOOL(kOptNamelessAutoClose, d) ? 0 : 1;
  m_mode = static_cast<int>(s.Get_AlarmModus(d));
  m_sound = s.Get_AlarmSound(d);
  if (m_inbox) {
    m_inboxMode = static_cast<int>(s.Get_AlarmModusEingang(d));
    m_inboxSound = s.Get_AlarmSoundEingang(d);
  }
}

void COptAlarm::ToControls() {
  SetCheck(Check(IDC_NAMELESS), m_nameless);
  SetComboIndex(Combo(IDC_MODE), m_mode);
  SetComboIndex(Combo(IDC_SOUND), SoundIndex(m_sound));
  SetComboIndex(Combo(IDC_INBOX_MODE), m_inboxMode);
  SetComboIndex(Combo(IDC_INBOX_SOUND), SoundIndex(m_inboxSound));
}

void COptAlarm::FromControls() {
  m_nameless = GetCheck(Check(IDC_NAMELESS));
  m_mode = GetComboIndex(Combo(IDC_MODE), m_mode);
  m_sound = SoundOf_Alarm(Combo(IDC_SOUND), m_sound);
  if (m_inbox) {
    m_inboxMode = GetComboIndex(Combo(IDC_INBOX_MODE), m_inboxMode);
    m_inboxSound = SoundOf_Alarm(Combo(IDC_INBOX_SOUND), m_inboxSound);
  }
}

bool COptAlarm::Write() {
  CParameterStore& s = Store();
  s.Put_BOOL(kOptNamelessAutoClose, m_nameless ? 0 : 1);
  s.Put_AlarmModus(static_cast<DWORD>(m_mode));
  s.Put_AlarmSound(m_sound);
  // Skipping the hidden half leaves the stored inbox choices as they are for a user who does not
  // receive storages.
  if (m_inbox) {
    s.Put_AlarmModusEingang(static_cast<DWORD>(m_inboxMode));
    s.Put_AlarmSoundEingang(m_inboxSound);
  }
  return true;
}

void COptAlarm::Play(UINT comboId) {
  const int index = Combo(comboId)->currentIndex();
  // Entry 0 is the silent one and -1 means no selection, so neither is played; the callback may
  // also be unset. The choice is taken from the combo, so it can be heard before it is saved.
  if (index > 0 && index < static_cast<int>(std::size(kSounds)) && Context().playSound) Context().playSound(kSounds[index]);
}
