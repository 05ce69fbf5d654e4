#pragma once
// The modal properties dialog of a source (dialog 165): a read-only text of
// entries, word-wrapped by the dialog to the width of its edit and wrapped
// again whenever the dialog changes size, and OK below it.
#include "Dialogs/PropertiesText.h"
#include "uikit/WinDefs.h"

#include <QDialog>

class CScrollEdit;
class QPushButton;

class CPropertiesDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 165, IDC_TEXT = 1250;

  // Reads the source at once; a failing middleware call throws _com_error
  // before anything is shown. The mode is the caller's product type.
  CPropertiesDlg(IZavQuelle* source, int mode, QWidget* parent);
  CPropertiesDlg(SourceProperties source, int mode, QWidget* parent);

  const QString& GetText() const { return m_strText; }
  CScrollEdit* TextEdit() const { return m_edtText; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillText();

  SourceProperties m_source;
  int m_nProdType = 0;
  QString m_strText;
  CScrollEdit* m_edtText = nullptr; // children of the dialog
  QPushButton* m_btnOK = nullptr;
};

// Shows the dialog for a source modally; nothing happens without a source.
// A failing middleware call throws _com_error before the dialog shows.
void ShowSourceProperties(IZavQuelle* source, int mode, QWidget* parent);
