#pragma once
// CDDRender: turns a mouse drag in one of the program's lists into a drag
// from which other programs take hits, pictures and attachments. The window
// that drags embeds one renderer: on button down it tells it what is
// dragged (the hit, the data provider, the items, the options), arms it once
// the mouse has moved far enough and starts the drag. The drag offers its
// formats at once but builds none of them until a target asks (see
// CDDDataObject); the files a drop writes lie in a fresh folder of the drop
// folder per drag and are remembered, so a second request lists the same files.
#include "DragDrop/DDDataProvider.h"
#include "DragDrop/DDFormats.h"
#include "DragDrop/DDSettings.h"
#include "DragDrop/RenderedFileTable.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CDDDataObject;
struct DDDownloadState;
class QWidget;

// A dragged picture or attachment; a file name set means the file exists
// already (the drag source wrote it) and is listed as it is.
struct CDDItem {
  CComPtr<IZavAnhang> attachment;
  CComPtr<IZavTreffer> treffer;
  QString text;
  QString fileName;
  // A file that is written only when a target asks for the drop: its path,
  // empty when it could not be written (the item is then left out).
  std::function<QString()> fetchFile{};
};

// How a provider's work run inside a target's data request ended.
enum class ProviderWorkEnd { Done, Failed, TooSlow };

class CDDRender {
 public:
  CDDRender();
  explicit CDDRender(const DDSettings& settings);
  ~CDDRender();
  CDDRender(const CDDRender&) = delete;
  CDDRender& operator=(const CDDRender&) = delete;

  void SetSettings(const DDSettings& settings) { m_settings = settings; }
  const DDSettings& Settings() const { return m_settings; }
  // Where the drop folder lies (tests); the user's private one by default.
  void SetDropFolder(const QString& root) { m_dropRoot = root; }

  void SetDragPending(bool pending) { m_dragPending = pending; }
  bool IsDragPending() const { return m_dragPending; }
  // Runs the drag from the source window; nothing unless armed.
  void StartDrag(QWidget* source);

  void SetTreffer(IZavTreffer* hit);
  CComPtr<IZavTreffer> GetTreffer() const { return m_treffer; }
  // Both set and the same object (whatever interface pointer was given).
  bool IsSameTreffer(IZavTreffer* hit) const;
  void SetDataProvider(IDDDataProvider* provider) { m_provider = provider; }
  void SetOptions(const CDDOptions& options);
  const CDDOptions& Options() const { return m_options; }
  void SetItems(std::vector<CDDItem> items) { m_items = std::move(items); }
  // The window that a drop of this program recognises as the source.
  void SetSourceWindow(HWND window) { m_sourceWindow = window; }

  // The data of one drag with its formats offered and none built. The drag
  // owns it; the renderer serves it while both live.
  std::unique_ptr<CDDDataObject> CreateDataObject();
  // The data of a drag about to start, with the user options asked first
  // when the drag's mode and the show options want them, and the drop
  // files named by the user when he wants to name them; null when the user
  // cancelled either, and no drag starts. The drop files' names are made
  // now, and files whose content comes over the connection (pictures,
  // attachments, videos) are written now, on a worker with their progress
  // in view, so that a target's data request only lists finished files.
  // dropMenu: Ctrl was held as the drag began; the drop menu's choice is
  // asked first and its files are written before the drag.
  std::unique_ptr<CDDDataObject> BeginDrag(bool dropMenu = false);
  // What decides the offered formats, as the renderer sees it now.
  DDOfferState OfferState();

  // ----- rendering, asked by the data object -----
  // Builds one format: the bytes (and for a picture the image); false when
  // the rendering failed and the drop is to be given up.
  bool Render(DDFormat format, bool dropped, QByteArray& bytes, QImage& image);
  // Asks the drag-and-drop user options when the drag's mode and the show
  // options say so (once per drag, before it starts); false when the user
  // cancelled and the drag is given up. changed: the choice differs, so what
  // the drag has written and built so far is gone.
  bool AskUserOptions(bool& changed);
  // The user options' question (tests answer it; the popup dialog otherwise).
  struct UserOptionsAnswer {
    DWORD choice = 0;
    bool alwaysUse = false;
    DDVariantList variants; // the story variants picked for the drop
  };
  std::function<std::optional<UserOptionsAnswer>(DWORD choice, int mode, DWORD available, const DDVariantList& variants)>
      userOptionsDialog;
  // The story variants of this drop's full texts (the selection's pairs, or the user's pick).
  const DDVariantList& Variants() const { return m_variants; }
  // Where "always use" writes its options (the user's settings by default).
  std::function<void(int option, DWORD value)> putOption;
  // The name of a drop file (tests answer it; the file-name dialog otherwise):
  // the proposed name and how much of it is selected; nothing on Cancel.
  std::function<std::optional<QString>(const QString& name, int selection)> fileNameDialog;
  // Where the name entered last is kept (the user's settings by default).
  std::function<void(const QString& name)> putUserFileName;
  // Waits for a video download with its progress (tests answer it; the
  // progress dialog otherwise): true when it ended, false when the user gave up.
  std::function<bool(DDDownloadState& state, int number, int count)> downloadProgress;
  // Tells the user that the drag did not start since he gave up a download
  // of its files (tests record it; a message box otherwise).
  std::function<void()> reportDownloadCancelled;
  // The drop menu's question (tests answer it; the menu at the cursor otherwise).
  std::function<std::optional<CDDOptions>(DWORD available)> dropMenu;
  // Tells the user that a drop file could not be written: string 648 with
  // the path when the file could not be made, 704 when its content could
  // not be saved (tests record it; a message box otherwise).
  // Inside a target's data request it is told only once the request has been answered.
  std::function<void(UINT stringId, const QString& path)> reportWriteError;
  // Empties the rendered-file table and the texts built for this drag.
  void ResetRenderedFiles();
  // The drop files of the file list, written with their content; the
  // paths in list order, or nullopt when the list could not be built.
  // itemContent: the dragged attachments are written too (after the drop, or
  // before it when a browser may take the drop). namesOnly: the files are
  // named (the user asked where he names them) and nothing is written.
  std::optional<QStringList> RenderFileNameTextPict(bool withContent, bool itemContent = true, bool namesOnly = false);
  // The last file list named attachments it did not write yet: it is built
  // again at the next request.
  bool IsFileListPartial() const { return m_fileListPartial; }
  const CRenderedFileTable& Files() const { return m_files; }
  // Runs a provider's work that may wait on the server (a text rendered at
  // the drop, inside the target's data request) on a worker, with the
  // events running meanwhile, no window and for providerWaitMs at most.
  // Done when the work returned in time; TooSlow when the wait ran out;
  // Failed when the work threw, no worker started or the renderer went
  // meanwhile. The work keeps what it makes in what it shares with the
  // caller.
  ProviderWorkEnd RunProviderWork(std::function<void()> work);
  // Within the few seconds a drop target waits for its data (tests shorten it).
  int providerWaitMs = 2000;

  // ----- what the hits carry -----
  bool IsPictureAvailable();
  bool ProviderHasAttachments();
  // The kinds of the dragged items' and hits' attachments (upper case).
  std::set<QString> CollectAttachmentTypes();
  // The picture formats available (bits 24-27) and, with a provider, 3 or 7
  // for the text formats.
  // variants: the provider adds the selection's variant pairs to it.
  DWORD CollectAttachmentFormats(DDVariantList* variants = nullptr);
  // chosen: the requested format, or the snapshot for a full picture the
  // hit lacks; false when the hit has neither.
  bool ChoosePictureFormat(IZavTreffer* hit, DWORD requested, DWORD& chosen);

 private:
  friend class CDDDataObject;
  void Detach(CDDDataObject* object);
  bool ProviderTexts(bool listKind, DDTexts& out);
  bool RenderText(QByteArray& bytes);
  bool RenderRtf(QByteArray& bytes, bool html);
  bool RenderXml(QByteArray& bytes);
  bool RenderBitmap(QByteArray& bytes, QImage& image);
  bool RenderInternHwnd(QByteArray& bytes);
  bool RenderBrantelXml(QByteArray& bytes);
  // Applies the user options word to the drag's options (text kind, picture format).
  void ApplyUserOptions();
  // The user's pick in the drop menu becomes the drag's options; false when none was made.
  bool ApplyDropMenu();
  std::vector<CComPtr<IZavTreffer>> SelectedTreffer(int flag, DDVariantList* variants = nullptr);
  QString DragFolder();
  QString BuildDropFileName(const QString& extension, int kind, DWORD pictureFlag, IZavTreffer* hit,
                            const QString& userBase = {});
  // The user names the drop file at path (when he wants to): false on
  // Cancel or an empty name; path becomes the unique file of his name.
  bool AskDropFileName(QString& path);
  // A name the user chose is taken by any file of the drag or on disk.
  bool IsNameTaken(const QString& path) const;
  // A hit's file: the first of a drag is named by the user, the later ones
  // take his name with a counter.
  QString BuildHitFileName(const QString& extension, int kind, DWORD pictureFlag, IZavTreffer* hit);
  bool WriteTextFile(const QString& path, const QByteArray& bytes);
  bool SaveAttachment(IZavAnhang* attachment, const QString& format, const QString& path);
  void ReportWriteError(UINT stringId, const QString& path);
  bool WriteItemFiles(bool withContent);
  // Names the drag's drop files before it starts (the user names them when
  // he wants to) and writes those whose content comes over the connection;
  // false on Cancel or a failure, which has been told.
  bool PrepareDropFiles(bool dropMenu);
  // Whether the file list holds files whose content comes over the connection.
  bool FileListFetches();
  // Whether the dragged hit drops as its mail file (.eml) in place of text and RTF.
  bool DropsMailFile();
  // Writes the attachment on a worker while its progress may show; false
  // when the user gave up (told by the caller) or the write failed (told here).
  bool SaveOnWorker(IZavAnhang* attachment, const QString& format, const QString& path, int number, int count);
  // Waits, with the event loop running, for the worker; its progress shows
  // once it takes a while. False when the user gave up.
  bool WaitForWorker(DDDownloadState& state, int number, int count);
  // Whether this file request would ask the user or wait for a download.
  bool FileListNeedsUser(bool itemContent);
  bool DownloadVideo(IZavAnhang* attachment, const QString& format, const QString& path, int number, int count);

  DDSettings m_settings;
  bool m_settingsFromStore = false; // read again at every drag's start
  // The user options word of this drag when the user chose one for it.
  std::optional<DWORD> m_dragUserOptions;
  QString m_dropRoot;
  QString m_dragFolder; // the current drag's folder, made with its first file
  bool m_fileListPartial = false;
  bool m_askHitName = true; // the drag's first hit file asks for its name
  QString m_userBaseName;   // the name the user gave the drag's hit files
  bool m_dragPending = false;
  bool m_inRequest = false;      // a target's data request is being answered
  bool m_dropNamesAsked = false; // the user named this drag's files as it began
  // The drop files written before the drag: every request lists these.
  std::optional<QStringList> m_preparedFiles;
  bool m_saveOnWorker = false;      // attachments are written by a worker (before the drag)
  bool m_downloadCancelled = false; // the user gave up a download of the files being prepared
  // Gone with the renderer: what runs after an event loop of its own asks it first.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  CComPtr<IZavTreffer> m_treffer;
  IDDDataProvider* m_provider = nullptr;
  HWND m_sourceWindow = 0;
  CDDOptions m_options;
  std::vector<CDDItem> m_items;
  CRenderedFileTable m_files;
  bool m_bAttachmentsRendered = false;
  DWORD m_dropMenuPictureFormat = 0;
  // The provider's texts of this drag, asked once for text, RTF and HTML.
  std::optional<DDTexts> m_texts;
  DDVariantList m_variants;
  bool m_textsAreList = false;
  std::vector<CDDDataObject*> m_objects;
};
