#pragma once
// The edit field in which the user types recipients (users, monitoring
// stations or e-mail addresses, separated by ";"). A moment after the last
// keystroke it looks up the word being typed in the owner's recipient
// records, shows the matches in its drop-down list with the typed text in
// bold, lets the user pick one with the mouse or the keys, and writes the
// chosen entry into the text.
#include "Controls/edits/ListCtrlHighlight.h"
#include "Controls/edits/RecipientData.h"
#include "uikit/AppMessage.h"
#include "uikit/Timers.h"

#include <QLineEdit>
#include <QPointer>

#include <array>
#include <vector>

// Sent to the parent after every entry the field or the address combo box wrote.
constexpr UINT WM_RECIPIENT_ACCEPTED = 0xA297;

class CEditAutocomplete : public QLineEdit, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT kSearchTimer = 1000;
  static constexpr UINT kSearchDelayMs = 300;
  static constexpr int kDefaultMaxEntries = 100;

  explicit CEditAutocomplete(QWidget* parent = nullptr);
  ~CEditAutocomplete() override;

  // Makes the drop-down list in parent (hidden until a search), in address
  // mode (e-mail first) or user mode. The records stay the owner's; call
  // RecipientsChanged after changing them.
  void CreateDropDown(QWidget* parent, UINT listId, bool addressMode, const std::vector<CRecipientUserData>* recipients,
                      int maxListHeight);
  void RecipientsChanged() { m_matchTexts.clear(); }
  // Writes the chosen row into the text; true when an entry was written.
  bool AcceptSelection(int selectionStart, int selectionEnd);
  // Looks the word up and shows the matches.
  void Search(const QString& word);
  // What the search timer does (the delay is the user's; tests call it).
  void OnSearchTimer();

  CListCtrlHighlight* DropDown() const { return m_list; }
  bool m_trimSeparators = false;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void OnTextChanged();
  void SetOwnText(const QString& text);
  bool HandleKey(QKeyEvent* key);
  void EnsureMatchTexts();

  int m_hotItem = -1;
  const std::vector<CRecipientUserData>* m_recipients = nullptr;
  int m_savedStart = 0, m_savedEnd = 0;
  QPointer<CListCtrlHighlight> m_list; // a sibling in the same parent
  bool m_react = true;
  bool m_addressMode = false;
  zui::TimerSet m_timers;
  // Per record: the lower-cased texts it matches in, joined, and the set of
  // their adjacent character pairs (a record that lacks a pair of the word
  // cannot hold it, so most records are passed over without a search).
  struct MatchText {
    QString text;
    std::array<quint64, 4> pairs{};
  };
  std::vector<MatchText> m_matchTexts;
};
