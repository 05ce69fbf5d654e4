#pragma once
// The dialog that sends one hit to the asset-management receivers the
// server names: receivers, production data and, where the hit has a
// picture, the picture itself. The receivers, the preview and the export
// run on a worker; their results come back as messages posted to the
// dialog with a generation number, so a closed dialog drops them.
#include "Export/DamExportInput.h"
#include "platform/com/ComPtr.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct IZavConnection;
struct IZavTreffer;

inline constexpr UINT WM_DAM_OPENED = 0xA702;   // wParam: generation; payload DamOpening
inline constexpr UINT WM_DAM_EXPORTED = 0xA703; // wParam: generation; payload DamAnswer

// What the worker found when the dialog opened.
struct DamOpening {
  bool fromService = false; // the receivers came from the service
  bool fileRead = false;    // else: the file beside the program was read
  QString configuration;
  QImage preview;           // the hit's small picture; null: none
  QString picPath;          // the full picture's value of the first attachment
  QString error;            // a failed middleware call
};

struct DamAnswer {
  bool ok = false;
  QString text;
};

class CDAMExportDlg : public QDialog, public zui::AppMessageHandler {
 public:
  using Runner = std::function<bool(std::function<void()>)>;

  // hit: may be null. connection: the program's connection (null: none).
  CDAMExportDlg(IZavTreffer* hit, IZavConnection* connection, QWidget* parent = nullptr, Runner run = {});
  ~CDAMExportDlg() override;

  bool WasSkipped() const { return m_skipped; }
  bool PictureAvailable() const { return !m_preview.isNull(); }

  QListWidget* Receivers() const { return m_receivers; }
  QLineEdit* Comment() const { return m_comment; }
  QPlainTextEdit* UsageRemark() const { return m_usage; }
  QPlainTextEdit* ReceiverInformation() const { return m_information; }
  QCheckBox* ExportPicture() const { return m_exportPicture; }
  QPushButton* EditButton() const { return m_edit; }
  QPushButton* ExportButton() const { return m_export; }
  QPushButton* SkipButton() const { return m_skip; }
  QPushButton* CancelButton() const { return m_cancel; }
  QDialog* PictureEditor() const { return m_editor; }
  const DamPictureChoice& PictureChoice() const { return m_picture; }
  QLabel* HitInfo() const { return m_hitInfo; }
  bool Busy() const { return m_busy; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Refused while an export is on its way: the server keeps it whatever
  // the dialog does, so its answer must be shown (Escape and the window's
  // close come here too).
  void reject() override;

 private:
  void Opened(const DamOpening& opening);
  void OnExport();
  void Exported(const DamAnswer& answer);
  void OnEdit();
  void ShowPreview();
  QStringList SelectedNames() const;

  CComPtr<IZavTreffer> m_hit;
  CComPtr<IZavConnection> m_connection;
  Runner m_run;
  WPARAM m_generation = 0;
  bool m_skipped = false;
  bool m_busy = false;
  bool m_sending = false; // an export sent and not yet answered
  DamReceiverList m_list;
  QImage m_preview;
  QString m_picPath;
  DamPictureChoice m_picture;
  QPointer<QDialog> m_editor; // the picture dialog while it is open

  QListWidget* m_receivers = nullptr;
  QLineEdit* m_comment = nullptr;
  QPlainTextEdit* m_usage = nullptr;
  QPlainTextEdit* m_information = nullptr;
  QCheckBox* m_exportPicture = nullptr;
  QLabel* m_hitInfo = nullptr;
  QLabel* m_previewLabel = nullptr;
  QPushButton* m_edit = nullptr;
  QPushButton* m_export = nullptr;
  QPushButton* m_skip = nullptr;
  QPushButton* m_cancel = nullptr;
};
