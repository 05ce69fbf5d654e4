#pragma once
// CVollbildView: one attachment of one hit across the whole list area — a
// picture (its screen-size "SNAPS" format) fitted to the window, or a video
// played by the media player over it. It turns the picture, saves it, opens
// it in the desktop's viewer, copies and drags it, steps to the hit's
// previous or next attachment, mails it and uploads it by FTP; Escape
// leaves full screen.
// The hit-list dialog drives it as a presentation and tells it the shown
// hit and attachment.
// Qt's headers first: moc, reading this file, stumbles over the standard
// library's concepts header when a project header brings it in before them.
#include <QBasicTimer>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "HitList/Shared/ListDialog/SerialJobs.h"
#include "HitList/Shared/PictureList/ImageStripAnimation.h"
#include "HitList/Shared/PictureList/VollbildTransfer.h"
#include "HitList/Control/TLControlBase.h"
#include "uikit/AppMessage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CDDRender;
class CMediaplayer;
class IOutputProgress;
struct IZavAnhang;
class CTLPaintManager;

// Reads an attachment's picture in a format, asking the server when it must.
// It runs on the view's worker: it holds nothing of a window and may be
// called from any thread.
using VollbildPictureReader = std::function<QImage(IZavTreffer* hit, int attachment, const QString& format)>;

// What the full-screen view asks of the dialog that hosts it.
class IVollbildOwner {
 public:
  virtual ~IVollbildOwner() = default;
  virtual CTLPaintManager& GetPaintManager() = 0;
  // The attachment's picture in the format as far as it is at hand without
  // the server (the window's thread never waits for it); null otherwise.
  virtual QImage GetCachedAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) = 0;
  // What reads the picture the cache has not got, on the view's worker.
  virtual VollbildPictureReader PictureReader() = 0;
  virtual bool IsPlayableVideo(IZavTreffer* hit, int attachment) = 0;
  // The need-data request for row 0: answered with SetShownAttachment.
  virtual void NotifyTrefferSelected(int hitIndex) = 0;
  virtual void LeaveFullScreen() = 0;
  virtual bool ShowContextMenu(QPoint screen) = 0;
  // The recherche type of the list (a drag names the list only for 0 and 1).
  virtual int GetRechercheType() = 0;
  // Shows the hit's attachment where the list shows attachments.
  virtual void OpenAttachment(int hitIndex, int attachment, int flag) = 0;
  virtual VollbildFtpSettings GetFtpSettings() = 0;
};

class CVollbildView : public QWidget, public CTLControlBase, public zui::CommandTarget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CVollbildView(QWidget* parent = nullptr);
  ~CVollbildView() override;

  void SetOwner(IVollbildOwner* owner) { m_owner = owner; }
  // The shown hit and attachment; anything but row 0 and a real attachment is ignored.
  void SetShownAttachment(IZavTreffer* hit, int row, int attachment);

  // ----- the presentation interface: one hit -----
  void SetTrefferCount(int count) override;
  int GetTrefferCount() override { return 1; }
  void RemoveRowStyle(int) override {}
  void OnUpdateCmdUI(zui::CmdUI& ui) override;
  CComPtr<IZavTreffer> GetSelectedTreffer(int, bool, bool, int* row) override;
  int GetSelectedIndex(int, bool) override { return 0; }
  CComPtr<IZavTreffer> GetFocusTreffer() override { return m_hit; }
  CComPtr<IZavTreffer> GetTreffer(int, bool) override { return m_hit; }
  int FindTrefferIndex(IZavTreffer*, int) override { return 0; }
  bool HasSelection() override { return false; }
  bool CopyPictureToClipboard() override;
  QWidget* GetWnd() override { return this; }
  // Timer 18 ticks every 90 ms (and polls the event when one is given); the
  // animation is driven but not drawn (the picture appears when it is here).
  // The view runs it itself while its worker reads the shown picture.
  void StartAnimation(std::shared_ptr<const std::atomic_bool> event, QWidget* notify) override;
  void StopAnimation() override;
  const CImageStripAnimation& Animation() const { return m_animation; }
  bool IsAnimationRunning() const { return m_animationTimer.isActive(); }
  // The picture is on its way from the view's worker.
  bool IsWaitingForPicture() const { return m_waiting; }

  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // What the view shows now (tests and the dialog's state).
  const QImage& Picture() const { return m_picture; }
  // Where the picture is drawn in the window; empty without a picture.
  QRect PictureRect() const;
  bool IsVideo() const { return m_video; }
  bool IsPlayerShown() const { return m_playerShown; }
  // How often the shown picture was looked up (the cache, then the worker when it had none).
  int PictureRequests() const { return m_pictureRequests; }
  // The worker the pictures are read on.
  CSerialJobs& PictureJobs() { return *m_pictureJobs; }
  // The picture turned a quarter left or right.
  void Rotate(bool left);
  // Starts saving the attachment ("VOLLB", else "SNAPS") under path on the
  // view's worker; false after a message or while another download runs.
  bool SavePictureTo(const QString& path);
  // A picture is being saved or fetched for the viewer; the progress window is up.
  bool IsDownloading() const { return m_download.has_value(); }
  // Starts mailing the full picture with the hit's title and text: the
  // picture and the texts come on the view's worker, and the composer opens
  // when they are here; false after a message or while another download runs.
  bool SendPicture();
  // Starts the FTP upload of the full picture (downloaded on the worker
  // first); its end is told in a message box.
  bool StartFtpUpload();
  bool IsUploading() const { return m_uploading; }
  // Shows the previous (next false) or next attachment of the hit.
  void StepAttachment(bool next);
  int ShownAttachment() const { return m_attachment; }
  CDDRender& DragRenderer() { return *m_render; }

  // Hands a mail to the desktop's composer (tests replace it); xdg-email by default.
  std::function<bool(const QStringList& arguments)> mailComposer;

  static constexpr UINT kCmdChain = 32780;
  static constexpr UINT kCmdPreviousPicture = 32841;
  static constexpr UINT kCmdNextPicture = 32842;
  static constexpr UINT kCmdResetView = 32843;
  static constexpr UINT kCmdRotateLeft = 32844;
  static constexpr UINT kCmdRotateRight = 32845;
  static constexpr UINT kCmdSavePicture = 32846;
  static constexpr UINT kCmdSendPicture = 32847;
  static constexpr UINT kCmdFtpUpload = 32874;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void ClosePlayer();
  // Shows the attachment's picture from the cache, else has the worker read
  // it; its answer comes as a message with the request's generation.
  void RequestPicture();
  void OnPicture(unsigned generation, QImage picture);
  void OpenInViewer();
  void SavePicture();
  void PrepareDrag();
  void DisarmDrag();
  // What a download of the attachment is for.
  enum class DownloadUse {
    Save,   // into the file the user chose
    Viewer, // a private file opened in the desktop's viewer
    Mail,   // a private file attached to a mail with the hit's title and text
    Ftp,    // the bytes uploaded with the hit's meta information
  };
  struct DownloadResult;
  // The shown attachment offers the full picture that mail and upload send.
  bool HasFullPicture() const;
  // Starts the download of the full picture into a new private file named
  // after the hit, behind the progress window; false after a message.
  bool StartFullPictureDownload(DownloadUse use);
  void OnFtpFinished(const VollbildFtpResult& result);
  // Writes the attachment into fd on the worker, and reads there what the
  // use needs beside it from the hit; the result comes back as a message to
  // this window with the download's generation.
  void StartDownload(IZavAnhang* attachment, const QString& format, int fd, const QString& path, DownloadUse use,
                     IOutputProgress* progress);
  void OnDownloaded(unsigned generation, DownloadResult& result);
  void ComposeMail(const QString& file, const QString& subject, const QString& text);
  void UploadPicture(QByteArray picture, QByteArray metaInfo);

  struct Download {
    unsigned generation = 0;
    QString path;
    DownloadUse use = DownloadUse::Save;
    std::shared_ptr<std::atomic_bool> cancel;
    IOutputProgress* progress = nullptr; // the window's Cancel, polled by timer
  };

  IVollbildOwner* m_owner = nullptr;
  CComPtr<IZavTreffer> m_hit;
  QImage m_picture;
  int m_row = -1;
  int m_attachment = -1;
  bool m_changed = false;
  bool m_waiting = false; // the view's worker reads the shown picture
  unsigned m_pictureGeneration = 0;
  // Set when the view goes: a read not yet begun asks nothing of the server.
  std::shared_ptr<std::atomic_bool> m_pictureCancel = std::make_shared<std::atomic_bool>(false);
  // The generation last asked for: a read that a newer one replaced before it began asks nothing.
  std::shared_ptr<std::atomic<unsigned>> m_pictureWanted = std::make_shared<std::atomic<unsigned>>(0);
  // The reads, one at a time on one worker: stepping through attachments
  // quickly piles up no server reads.
  std::unique_ptr<CSerialJobs> m_pictureJobs;
  CImageStripAnimation m_animation;
  QBasicTimer m_animationTimer;
  QString m_chainMark;
  bool m_video = false;
  bool m_playerShown = false;
  int m_pictureRequests = 0;
  CMediaplayer* m_player = nullptr; // a child, made with the first video
  std::unique_ptr<CDDRender> m_render;
  QPoint m_mouseDown{-1, -1};
  bool m_uploading = false;
  // The upload under way: its flag ends it when the view goes, and its
  // result comes back as a message to this window with its generation.
  std::shared_ptr<std::atomic_bool> m_ftpCancel;
  unsigned m_ftpGeneration = 0;
  std::optional<Download> m_download;
  unsigned m_downloadGeneration = 0;
  QBasicTimer m_cancelTimer;
};
