#pragma once
// The drag-and-drop user options: whether a drop delivers the full texts or
// the title list, and in which size pictures and graphics are written. The
// popup form asks during a drop, showing only the groups of the drag's mode;
// the embedded form sits in the options page and sets the defaults, with a
// three-state "show this dialog" box in place of "always use". A popup for
// two or more dragged hits with story variants also lets the user pick the
// variant of each, through a control the dragging window provides.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "DragDrop/DDDataProvider.h"
#endif
#include "DragDrop/DDUserOptions.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QDialogButtonBox;
class QVBoxLayout;

class CDlgDDUserOptions : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgDDUserOptions(QWidget* parent = nullptr);
  ~CDlgDDUserOptions() override;

  void SetChoice(DWORD choice) { m_choice = choice; }
  void SetMode(int mode) { m_mode = mode; }
  // false makes it the embedded form (before it is shown).
  void SetPopup(bool popup) { m_popup = popup; }
  void SetAvailable(DWORD available) { m_available = available; }
  // The dragged hits' variant pairs and the window that builds their choice
  // (before Prepare); read back after OK: emptied for the title list.
  void SetVariants(DDVariantList variants, IDDDataProvider* provider);
  const DDVariantList& Variants() const { return m_variants; }
  IDDVariantSelector* VariantSelector() const { return m_selector.get(); }
  // Builds the controls for the form and mode and sets them from the choice.
  void Prepare();
  // The choice word of the radios (see ChoiceOfRadios), stored and returned.
  DWORD GetChoice();
  bool GetAlwaysUse() const;
  void ApplyChoice();
  // 0 unchecked, 1 checked, anything else indeterminate; reading gives -1 for it.
  void SetShowState(int state);
  int GetShowState() const;

  // The groups and boxes as the tests look at them.
  QGroupBox* TextGroup() const { return m_groups[0]; }
  QGroupBox* PictureGroup() const { return m_groups[1]; }
  QGroupBox* GraphicGroup() const { return m_groups[2]; }
  QButtonGroup* Radios(int group) const { return m_radios[static_cast<std::size_t>(group)]; }
  QCheckBox* AlwaysUse() const { return m_alwaysUse; }
  QCheckBox* ShowBox() const { return m_show; }
  QLabel* Hint() const { return m_hint; }

  void accept() override;
  void setVisible(bool visible) override;

 private:
  DDUserRadios ReadRadios() const;
  void WriteRadios(const DDUserRadios& radios);
  void PrepareVariantChoice(QVBoxLayout* layout);

  DWORD m_choice = 0;
  int m_mode = dd::kModeHitList;
  bool m_popup = true;
  bool m_prepared = false;
  DWORD m_available = 0;
  DDVariantList m_variants;
  IDDDataProvider* m_provider = nullptr;
  std::unique_ptr<IDDVariantSelector> m_selector;
  std::array<QGroupBox*, 3> m_groups{};
  std::array<QButtonGroup*, 3> m_radios{};
  QLabel* m_intro = nullptr;
  QLabel* m_hint = nullptr;
  QCheckBox* m_alwaysUse = nullptr;
  QCheckBox* m_show = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};
