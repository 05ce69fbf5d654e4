#pragma once
// The alerts page: the warning for an alert without search term, how alerts
// are shown and sounded, and the same for the inbox where the user receives
// monitoring storages; the play buttons sound the chosen tone.
#include "Options/OptionPageBase.h"

class COptAlarm : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_NAMELESS = 1428, IDC_MODE = 1189, IDC_SOUND = 1190, IDC_PLAY = 1266, IDC_INBOX_GROUP = 1730,
    IDC_INBOX_MODE_LABEL = 1732, IDC_INBOX_SOUND_LABEL = 1733, IDC_INBOX_MODE = 1191, IDC_INBOX_SOUND = 1731,
    IDC_INBOX_PLAY = 1267, IDC_ALERT_GROUP = 11189, IDC_MODE_LABEL = 11190, IDC_SOUND_LABEL = 11191,
  };
  // The sound list's values, by entry: none, beep, asterisk, exclamation, stop, question.
  static constexpr int kSounds[] = {-2, -1, 64, 48, 16, 32};
  // The entry of a stored sound (-1: none, for the unlisted 0).
  static int SoundIndex(int value);
  explicit COptAlarm(const COptionsContext& context);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

 private:
  void Play(UINT comboId);
  bool m_inbox = false;
  int m_nameless = 1;
  int m_mode = 4, m_sound = -1, m_inboxMode = 4, m_inboxSound = -1; // sounds as values
};
