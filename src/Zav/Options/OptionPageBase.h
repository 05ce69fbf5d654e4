#pragma once
// The common ground of the option pages: a page is built from its dialog
// template and laid out in grids; it reads its values into members
// (LoadValues, with or without the stored values), shows them when its window
// is first shown, reads them back and writes them on OK. A page never loaded
// writes nothing; nothing is written while loading, so a reset followed by
// Cancel leaves the stores as they were. A combo box whose stored value is
// not among its entries shows no selection, and OK keeps that value.
#include "FrameSupport/OptionPages.h"
#include "Options/OptionsContext.h"
#include "uikit/DialogTemplate.h"
#include "uikit/WinDefs.h"

#include <QSize>
#include <QWidget>

#include <map>

class CParameterStore;
class CCheckbox;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class COptionPageBase : public QWidget, public IOptionPage {
  Q_OBJECT
 public:
  COptionPageBase(const COptionsContext& context, const zui::DialogTemplate& dlg);
  ~COptionPageBase() override;

  // What the layout needs, and never less than the template's size.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  QWidget* Widget() override { return this; }
  QString Title() override { return m_title; }
  bool Save() override;
  bool Reset(int flag) override;
  bool Validate() override;

  // Reads every value of the page (the defaults alone with defaultsOnly) and
  // shows them when the page has been shown.
  void LoadValues(bool defaultsOnly);
  bool IsLoaded() const { return m_loaded; }
  // Whether the page's window has been initialised (its first showing).
  bool IsCreated() const { return m_created; }
  // The first showing's set-up, also for tests that drive a hidden page.
  void EnsureCreated();

  // A control of the template by its id.
  QWidget* Item(UINT id) const;
  QCheckBox* Check(UINT id) const;
  // A check box of the program's own kind (class "ZavCheckbox" in the template).
  CCheckbox* OwnCheck(UINT id) const;
  QComboBox* Combo(UINT id) const;
  QLabel* Label(UINT id) const;
  QLineEdit* Edit(UINT id) const;
  QPushButton* Button(UINT id) const;

 protected:
  void showEvent(QShowEvent* event) override;

  // The first showing: entries of lists, rows hidden by permissions.
  virtual void InitDialog() {}
  virtual void Load(bool defaultsOnly) = 0;
  virtual void ToControls() = 0;
  virtual void FromControls() = 0;
  virtual bool Write() = 0;
  virtual void UpdateEnabling() {}
  // What Save answers for a page never loaded.
  virtual bool SaveUnloaded() { return false; }
  // Range checks on the controls: the text of the first broken one, empty when all hold.
  virtual QString RangeError() { return {}; }

  CParameterStore& Store() const { return *m_context.store; }
  const COptionsContext& Context() const { return m_context; }

  // Layout helpers: a grid row of one control across both columns, or of a
  // label and its field; a group box with a grid of its own.
  QGridLayout* MainGrid() const { return m_grid; }
  QGridLayout* GroupGrid(UINT groupId);
  void AddRow(QGridLayout* grid, QWidget* control);
  void AddRow(QGridLayout* grid, QWidget* label, QWidget* field, QWidget* extra = nullptr);
  void AddStretch();
  // Hides and disables a row's controls.
  static void ShowRow(bool shown, std::initializer_list<QWidget*> controls);

  // Check boxes and combo boxes against members.
  static void SetCheck(QCheckBox* box, int value);
  static int GetCheck(QCheckBox* box);
  static void SetCheck(CCheckbox* box, int value);
  static int GetCheck(CCheckbox* box);
  // Selects the index, or nothing when the combo has no such entry.
  static void SetComboIndex(QComboBox* combo, int index);
  // The selected index, or `kept` when nothing is selected.
  static int GetComboIndex(QComboBox* combo, int kept);
  // Selects the entry of that item data, or nothing.
  static void SelectByData(QComboBox* combo, int data);
  static void FillCombo(QComboBox* combo, std::initializer_list<UINT> stringIds);
  // A number of a line edit inside [min, max]; false when it is not one.
  static bool ReadNumber(QLineEdit* edit, int min, int max, int& value);
  static QString RangeText(int min, int max);

 private:
  const COptionsContext& m_context;
  QString m_title;
  std::map<UINT, QWidget*> m_items;
  QGridLayout* m_grid = nullptr;
  std::map<UINT, QGridLayout*> m_groupGrids;
  QSize m_least;
  bool m_loaded = false;
  bool m_created = false;
};
