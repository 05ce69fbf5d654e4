#pragma once
// The modal properties dialog of a source or of a hit (dialog 165): a
// read-only text of entries, word-wrapped by the dialog to the width of its
// edit and wrapped again whenever the dialog changes size, and OK below it.
#include "Dialogs/PropertiesText.h"
#include "uikit/WinDefs.h"

#include <QDialog>

#include <functional>

class CScrollEdit;
struct IZavConnection;
class QPushButton;

class CPropertiesDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 165, IDC_TEXT = 1250;

  // Reads the source at once; a failing middleware call throws _com_error
  // before anything is shown. The mode is the caller's product type.
  CPropertiesDlg(IZavQuelle* source, int mode, QWidget* parent);
  CPropertiesDlg(SourceProperties source, int mode, QWidget* parent);
  // A hit and its editions, read at once (a failing call throws _com_error).
  CPropertiesDlg(IZavTreffer* hit, QWidget* parent);
  CPropertiesDlg(HitProperties hit, QWidget* parent);
  // An attachment: its type, description, formats with their sizes and its download note.
  CPropertiesDlg(IZavAnhang* attachment, QWidget* parent);
  CPropertiesDlg(AttachmentProperties attachment, QWidget* parent);

  const QString& GetText() const { return m_strText; }
  CScrollEdit* TextEdit() const { return m_edtText; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CPropertiesDlg(std::function<QString(const LineFits&)> text, QWidget* parent);
  void FillText();

  // The whole text for what fits on a line of the edit.
  std::function<QString(const LineFits&)> m_text;
  QString m_strText;
  CScrollEdit* m_edtText = nullptr; // children of the dialog
  QPushButton* m_btnOK = nullptr;
};

// Shows the dialog for a source modally; nothing happens without a source.
// A failing middleware call throws _com_error before the dialog shows.
void ShowSourceProperties(IZavQuelle* source, int mode, QWidget* parent);
// The same for a hit (the hit list's "Info" button and its properties command);
// a failing middleware call is shown with the middleware's text (the
// connection's last error when one is given) and leaves nothing behind.
void ShowHitProperties(IZavTreffer* hit, QWidget* parent, IZavConnection* connection = nullptr);
// The same for an attachment (the attachment pane's properties).
void ShowAttachmentProperties(IZavAnhang* attachment, QWidget* parent, IZavConnection* connection = nullptr);
