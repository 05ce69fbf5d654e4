#pragma once
// The choice of editions before hits go out: all editions, none (the hit as
// listed) or one chosen edition per hit. CDlgMutationSelectCtrl is the mode
// box and a table with a row per hit whose last cell offers the hit's
// editions; CDlgMutationSelection asks with it modally.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "uikit/WinDefs.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
struct IZavTreffer;
struct TLEditionChoice;
using TLChoiceList = std::vector<TLEditionChoice>;

// The display text of an edition: its edition names joined by ", ".
QString EditionDisplayText(IZavTreffer* edition);

// The edition a row takes for a name: the one showing it, else with fallback
// the first, else -1 (the row keeps its choice).
int EditionForName(const QStringList& editions, const QString& name, bool fallback);

// Commands of a row's menu in the edition table.
constexpr UINT ID_MUTATION_SELECT_SAME = 37506, ID_MUTATION_USE_STANDARD = 37507, ID_MUTATION_SAVE_STANDARD = 37508;
struct TLMutationMenuEntry {
  UINT id = 0;
  QString caption;
  bool operator==(const TLMutationMenuEntry&) const = default;
};
// The standard-edition submenu for the user's standard edition and the row's chosen one.
std::vector<TLMutationMenuEntry> StandardEditionEntries(const QString& standard, const QString& rowValue);

// What a row of the edition table shows, read from its hit. Reading asks the
// hit's server, so a pane that must not wait reads the rows on a worker.
struct TLEditionRow {
  struct Edition {
    QString text, key;
  };
  QString title, source;
  std::vector<Edition> editions;
};
std::vector<TLEditionRow> ReadEditionRows(const TLChoiceList& list);

class CDlgMutationSelectCtrl : public QWidget {
  Q_OBJECT
 public:
  // The list belongs to the caller and is written by SaveSelection.
  CDlgMutationSelectCtrl(TLChoiceList& list, bool compact, QWidget* parent = nullptr);
  // With the rows read beforehand: making the control asks no hit.
  CDlgMutationSelectCtrl(TLChoiceList& list, const std::vector<TLEditionRow>& rows, bool compact,
                         QWidget* parent = nullptr);

  // Stores the mode (option 85) and every row's chosen edition key.
  void SaveSelection();
  // The table follows the mode: only a detailed selection is edited.
  void EnableControls(bool enable);
  // Reads the list's rows anew (the hits' servers answer on this thread).
  void Refill();
  // Shows rows read beforehand, one per entry of the list.
  void Fill(const std::vector<TLEditionRow>& rows);
  int GetModeIndex() const;
  void SelectMode(int index);
  // The modes offered: all and none, and the detailed choice unless twoOnly.
  void SetModeItems(bool twoOnly);
  int Mode() const;

  QComboBox* ModeBox() const { return m_mode; }
  QTableWidget* Table() const { return m_table; }

  // Gives every row the edition of that name; with fallback a row without
  // it takes its first edition, else it keeps its choice.
  void ApplyEditionName(const QString& name, bool fallback);
  // The chosen edition's text of a row, empty without one.
  QString RowValue(int row) const;
  // The row menu's commands for a row (ID_MUTATION_*).
  void OnMenuCommand(UINT id, int row);

 private:
  void Build(bool compact);
  void ShowRowMenu(const QPoint& at);

  TLChoiceList& m_list;
  QLabel* m_question;
  QComboBox* m_mode;
  QTableWidget* m_table;
};

class CDlgMutationSelection : public QDialog {
  Q_OBJECT
 public:
  CDlgMutationSelection(TLChoiceList& list, QWidget* parent = nullptr);
  CDlgMutationSelectCtrl& Control() const { return *m_control; }
  QCheckBox* AlwaysBox() const { return m_always; }
  void accept() override;

 private:
  CDlgMutationSelectCtrl* m_control;
  QCheckBox* m_always;
};
