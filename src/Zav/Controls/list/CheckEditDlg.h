#pragma once
// One editable row of the typed-cell list: a check box and a text field,
// optionally a second check box at the right end and, for e-mail settings,
// a format selection with a check box for empty e-mails. Option bits choose
// the visible parts, the highlighted ones and a read-only text. Every change
// is reported to the notification window as WM_LISTCELL_CHANGED with the
// owning cell.
#include "Controls/list/CheckEditLayout.h"
#include "Controls/pictures/ImageList.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CCheckbox;
class CZavListEntryItem;
class QComboBox;
class QLabel;
class QLineEdit;

class CCheckEditDlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 894;
  static constexpr UINT IDC_CHECK = 1356, IDC_EDIT = 1515, IDC_RIGHT_CHECK = 1357, IDC_EMPTY_MAIL = 1440,
                        IDC_FORMAT_LABEL = 1516, IDC_FORMAT = 1354;
  // Option bits.
  static constexpr DWORD kNoMail = 0x001, kCheckHighlight = 0x002, kEditHighlight = 0x004, kEditWrong = 0x008,
                         kRightCheck = 0x010, kRightCheckHighlight = 0x020, kEmptyMailHighlight = 0x040,
                         kFormatHighlight = 0x080, kReadOnly = 0x100;
  static constexpr COLORREF kHighlight = RGB(180, 200, 150);
  static constexpr COLORREF kWrong = RGB(255, 0, 0);
  static constexpr COLORREF kBackground = RGB(233, 230, 222);

  // notifyWindow receives the change messages (the list; the parent when null).
  CCheckEditDlg(QWidget* parent, DWORD options, CZavListEntryItem* owningCell, QWidget* notifyWindow = nullptr);
  ~CCheckEditDlg() override;

  void SetNotifyWindow(QWidget* window) { m_notifyWindow = window; }
  void SetOptions(DWORD mask, DWORD values);
  void AddOptions(DWORD bits) { SetOptions(bits, bits); }
  void RemoveOptions(DWORD bits) { SetOptions(bits, 0); }
  DWORD GetOptions() const { return m_options; }

  void SetText(const QString& text, bool focus);
  QString GetText() const;
  void SetCheck(bool checked);
  bool GetCheck() const;
  void SetRightCheck(bool checked);
  bool GetRightCheck() const;
  void SetEmptyMailCheck(bool checked);
  bool GetEmptyMailCheck() const;
  void SetFormat(const QString& format);
  QString GetFormat() const;
  void SetCheckImages(std::shared_ptr<const CImageList> images);
  void MakeTextBold();
  void EnableAll(bool enable);

  QLineEdit* Edit() const { return m_edit; }
  CCheckbox* Check() const { return m_check; }
  CCheckbox* RightCheck() const { return m_rightCheck; }
  CCheckbox* EmptyMailCheck() const { return m_emptyMail; }
  QComboBox* FormatList() const { return m_format; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  // The controls fitted to the dialog's width.
  void Place();
  void RefreshColours();
  void NotifyChanged();

  DWORD m_options;
  CheckEditRects m_placed; // the controls as the template places them
  CZavListEntryItem* m_owningCell;
  QPointer<QWidget> m_notifyWindow;
  CCheckbox* m_check = nullptr;      // children of this dialog
  QLineEdit* m_edit = nullptr;
  CCheckbox* m_rightCheck = nullptr;
  CCheckbox* m_emptyMail = nullptr;
  QLabel* m_formatLabel = nullptr;
  QComboBox* m_format = nullptr;
  bool m_settingUp = true;
};
