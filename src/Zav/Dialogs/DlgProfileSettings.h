#pragma once
// The user-defined profile of the main window (dialog 851): five choices,
// each a combo box with a picture beside it that shows the choice's effect
// and follows the combo at once. OK writes the record; Cancel leaves it. A
// value that no entry holds selects nothing and is kept on OK.
#include "FrameLayouts/LayoutProfile.h"
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QComboBox;
class QLabel;

class CDlgProfileSettings : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 851;
  static constexpr UINT IDC_CAPTIONS = 1354, IDC_LAYOUT = 1345, IDC_SHARED_BUTTONS = 1476, IDC_LIST_TOOLBAR = 1477,
                        IDC_STATUS_BAR = 1478;
  static constexpr DWORD kHelpContext = 0x2101F;
  static constexpr int kRows = 5;

  CDlgProfileSettings(CLayoutProfileSettings& profile, QWidget* parent = nullptr);

  QComboBox* Combo(int row) const { return m_rows[static_cast<std::size_t>(row)].combo; }
  // The picture a row shows now (its bitmap id), 0 for none.
  UINT PictureShown(int row) const;
  QLabel* Picture(int row) const { return m_rows[static_cast<std::size_t>(row)].picture; }
  // The program's drawing of a picture of the dialog (bitmaps 864 to 875).
  static QPixmap DrawPicture(UINT bitmapId);

  void accept() override;

 protected:
  bool event(QEvent* event) override;

 private:
  struct Row {
    QComboBox* combo = nullptr;
    QLabel* picture = nullptr;
    int selected = -1;
  };
  void ShowPictures();
  DWORD* Field(int row) const;
  CLayoutProfileSettings& m_profile;
  std::array<Row, kRows> m_rows;
};
