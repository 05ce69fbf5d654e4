#include "DragDrop/DDRender.h"

#include "DragDrop/DDAttachments.h"
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDDownload.h"
#include "DragDrop/DDDropMenu.h"
#include "DragDrop/DlgDDFileDrop.h"
#include "DragDrop/DlgDDProgress.h"
#include "DragDrop/DlgDDUserOptions.h"
#include "DragDrop/DropFileNames.h"
#include "DragDrop/DropFolder.h"

#include "CommandBars/DockingDropTarget.h"
#include "FrameManager/AppServices.h"
#include "Output/FileNameRules.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDrag>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

constexpr UINT kStringCannotWriteFile = 648, kStringSaveFailed = 704;
constexpr UINT kStringDownloadCancelled = 26194;
// A write that ends sooner shows no progress window.
constexpr int kProgressDelayMs = 300;

// Waits up to ms for the worker, the events running meanwhile and input
// held, so the drag's source stays as it is; whether it ended.
bool WaitAwhile(const DDDownloadState& state, int ms) {
  if (state.ended) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (state.ended) loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return state.ended;
}

bool HasAny(DWORD word, DWORD bits) { return (word & bits) != 0; }

// UTF-16 little-endian with its byte-order mark: what the XML declaration of
// the private XML formats says they are.
QByteArray Utf16Document(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return bytes;
}

// Notes the drop: the first button release inside the drag's own loop.
class CDropWatch : public QObject {
 public:
  explicit CDropWatch(CDDDataObject* data) : m_data(data) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Ctrl at the drop asks nothing: the target waits for its data then, so
    // the drop menu belongs to the drag's start.
    if (event->type() == QEvent::MouseButtonRelease && m_data) m_data->SetDropped(true);
    return false;
  }

 private:
  QPointer<CDDDataObject> m_data;
};

// The small picture under the cursor: a sheet with folded corner.
QPixmap DragImage() {
  QPixmap pixmap(16, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygon({QPoint(1, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 13), QPoint(1, 13)}));
  painter.drawLine(QPoint(4, 5), QPoint(11, 5));
  painter.drawLine(QPoint(4, 8), QPoint(11, 8));
  return pixmap;
}

} // namespace

CDDRender::CDDRender() : CDDRender(LoadDDSettings()) { m_settingsFromStore = true; }

CDDRender::CDDRender(const DDSettings& settings) : m_settings(settings) {}

CDDRender::~CDDRender() {
  for (CDDDataObject* object : m_objects) object->Detach();
}

void CDDRender::Detach(CDDDataObject* object) { std::erase(m_objects, object); }

void CDDRender::SetTreffer(IZavTreffer* hit) { m_treffer = hit; }

bool CDDRender::IsSameTreffer(IZavTreffer* hit) const {
  if (!hit || !m_treffer) return false;
  CComPtr<IUnknown> a, b;
  hit->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  m_treffer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  return a && a == b;
}

void CDDRender::SetOptions(const CDDOptions& options) {
  const std::set<QString> types = m_options.attachmentTypes;
  m_options = options;
  m_options.attachmentTypes = types;
}

void CDDRender::ResetRenderedFiles() {
  m_files.Clear();
  m_texts.reset();
}

std::vector<CComPtr<IZavTreffer>> CDDRender::SelectedTreffer(int flag, DDVariantList* variants) {
  return m_provider ? m_provider->GetSelectedTreffer(flag, variants) : std::vector<CComPtr<IZavTreffer>>{};
}

bool CDDRender::IsPictureAvailable() {
  auto pictureLike = [](IZavTreffer* hit) {
    for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(hit)) {
      const QString type = AttachmentType(attachment);
      if (type != u"BILD" && type != u"GRAFIK" && type != u"VIDEO" && type != u"HTML" && type != u"PDF") continue;
      const QString formats = AttachmentFormats(attachment);
      if (formats.contains(u"RMINP") || formats.contains(u"SNAPS") || formats.contains(u"VOLLB")) return true;
    }
    return false;
  };
  if (pictureLike(m_treffer)) return true;
  for (const CComPtr<IZavTreffer>& hit : SelectedTreffer(0))
    if (pictureLike(hit)) return true;
  return false;
}

bool CDDRender::ProviderHasAttachments() {
  for (const CComPtr<IZavTreffer>& hit : SelectedTreffer(0)) {
    LONG count = 0;
    if (SUCCEEDED(hit->get_m_NrOfAttachments(&count)) && count > 0) return true;
  }
  return false;
}

DWORD CDDRender::CollectAttachmentFormats(DDVariantList* variants) {
  DWORD word = 0;
  auto collect = [&](IZavTreffer* hit) {
    for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(hit))
      word |= AttachmentPictureFlags(AttachmentFormats(attachment));
  };
  collect(m_treffer);
  if (m_provider) {
    word |= m_options.exportMode == dd::kExportXml ? 7 : 3;
    for (const CComPtr<IZavTreffer>& hit : SelectedTreffer(1, variants)) collect(hit);
  }
  return word;
}

bool CDDRender::ChoosePictureFormat(IZavTreffer* hit, DWORD requested, DWORD& chosen) {
  chosen = 0;
  if (HasAttachmentFormat(hit, PictureFormatName(requested))) {
    chosen = requested;
    return true;
  }
  if ((requested & dd::kFullPicture) && HasAttachmentFormat(hit, u"SNAPS"_qs)) {
    chosen = dd::kSnapshot;
    return true;
  }
  return false;
}

DDOfferState CDDRender::OfferState() {
  DDOfferState s;
  s.ddOptions = m_settings.ddOptions;
  s.options = m_options;
  s.provider = m_provider != nullptr;
  s.sourceWindow = m_sourceWindow != 0;
  s.dragHit = m_treffer != nullptr;
  s.pictureOnly = m_settings.pictureOnly;
  // Only what the mask could offer is looked up: each asks every selected hit.
  const bool texts = s.ddOptions & (dd::kText | dd::kRtf | dd::kXml);
  if (s.provider && s.pictureOnly && texts) s.providerHasAttachments = ProviderHasAttachments();
  if (s.ddOptions & dd::kPicture) s.pictureAvailable = IsPictureAvailable();
  s.hasItems = !m_items.empty();
  return s;
}

std::unique_ptr<CDDDataObject> CDDRender::CreateDataObject() {
  // The options page may have changed the settings since the last drag.
  if (m_settingsFromStore) m_settings = LoadDDSettings();
  m_dragUserOptions.reset();
  m_variants.clear();
  m_options.exportMode = m_settings.exportModeFromStore ? m_settings.storedExportMode : dd::kExportNormal;
  ResetRenderedFiles();
  m_dragFolder.clear();
  m_askHitName = true;
  m_userBaseName.clear();
  m_bAttachmentsRendered = false;
  m_dropNamesAsked = false;
  m_preparedFiles.reset();
  m_downloadCancelled = false;
  m_dropMenuPictureFormat = 0;
  auto object = std::make_unique<CDDDataObject>(this, OfferedFormats(OfferState()));
  m_objects.push_back(object.get());
  return object;
}

std::unique_ptr<CDDDataObject> CDDRender::BeginDrag(bool dropMenu) {
  std::unique_ptr<CDDDataObject> data = CreateDataObject();
  // Asked now, not at the drop: another program's drop target asks for the
  // data from within the drop and gives up after a few seconds, and a
  // question inside its request would lose the drop (or answer a target
  // that has gone). What the answer changes is built at the requests.
  bool changed = false, asked = false;
  try {
    asked = AskUserOptions(changed);
  } catch (...) {
    asked = false; // a middleware error while the formats are gathered: no drag
  }
  if (!asked) return nullptr;
  // The drop files are named and, where their content comes over the
  // connection, written now, for the same reason: the drop then reaches its
  // target with finished files.
  if (data->IsOffered(DDFormat::FileList)) {
    const std::weak_ptr<int> alive = m_alive;
    bool prepared = false;
    try {
      prepared = PrepareDropFiles(dropMenu);
    } catch (...) {
      prepared = false; // a middleware error while the files are made: no drag
    }
    if (alive.expired() || !prepared) return nullptr;
  }
  return data;
}

bool CDDRender::PrepareDropFiles(bool dropMenu) {
  const bool itemFiles = m_options.mode == dd::kModeItems || m_options.mode == dd::kModeMailItems;
  if (!m_provider && !itemFiles) return true;
  const std::weak_ptr<int> alive = m_alive;
  if (dropMenu) AppServices().TimestampLog(QStringLiteral("Drop menu asked as the drag begins"));
  if (dropMenu && !ApplyDropMenu()) return false;
  if (alive.expired()) return false;
  // The names take the extensions of what the user's options will write.
  ApplyUserOptions();
  if (m_dropMenuPictureFormat) m_options.pictureFormat = m_dropMenuPictureFormat;
  const bool named = RenderFileNameTextPict(false, false, true).has_value();
  if (alive.expired() || !named) return false;
  m_dropNamesAsked = true;
  if (!dropMenu && !FileListFetches()) return true; // texts only: written at the first request
  m_saveOnWorker = true;
  std::optional<QStringList> paths;
  try {
    paths = RenderFileNameTextPict(true, true);
  } catch (...) {
    if (!alive.expired()) m_saveOnWorker = false;
    throw;
  }
  if (alive.expired()) return false;
  m_saveOnWorker = false;
  if (!paths) {
    if (std::exchange(m_downloadCancelled, false)) {
      if (reportDownloadCancelled) reportDownloadCancelled();
      else zui::messageBox(nullptr, zui::loadString(kStringDownloadCancelled), {}, MB_OK | MB_ICONINFORMATION);
    }
    return false;
  }
  AppServices().TimestampLog(QStringLiteral("Drop files written before the drag: %1").arg(paths->size()));
  m_preparedFiles = std::move(paths);
  return true;
}

bool CDDRender::DropsMailFile() {
  // An e-mail hit drops as its mail, in place of the text and RTF files.
  const DWORD k = m_settings.ddOptions & m_options.optionWord;
  const bool textFile = HasAny(k, dd::kText);
  const bool rtfFile = HasAny(k, dd::kRtf) && m_options.exportMode != dd::kExportXml;
  return m_provider && (textFile || rtfFile) && m_treffer && m_provider->IsMailHit(m_treffer.get());
}

bool CDDRender::FileListFetches() {
  // The mail file asks the mail server: written before the drag, as pictures are.
  if (DropsMailFile()) return true;
  const DWORD k = m_settings.ddOptions & m_options.optionWord;
  if (HasAny(k, dd::kPicture) && m_options.mode == dd::kModeHitList && m_provider) return true;
  const bool itemFiles = m_options.mode == dd::kModeItems || m_options.mode == dd::kModeMailItems;
  return itemFiles && std::any_of(m_items.begin(), m_items.end(), [](const CDDItem& item) {
           return item.fileName.isEmpty() && (item.attachment || item.fetchFile);
         });
}

void CDDRender::StartDrag(QWidget* source) {
  if (!m_dragPending || !source) return;
  m_dragPending = false;
  // The question runs an event loop: the list may go meanwhile, and this
  // renderer with it.
  const QPointer<QWidget> from(source);
  const std::weak_ptr<int> alive = m_alive;
  std::unique_ptr<CDDDataObject> begun = BeginDrag(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  if (!begun || alive.expired() || !from) return;
  QPointer<CDDDataObject> data = begun.release();
  // The drag owns its data; Qt deletes the drag when it ends.
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  const QPixmap image = DragImage();
  drag->setPixmap(image);
  drag->setHotSpot(QPoint(image.width(), image.height())); // the picture lies up and left of the cursor
  // The drag's own loop watches the mouse first; a filter installed once it
  // runs sees the release before it and so knows the drop.
  CDropWatch watch(data);
  QTimer::singleShot(0, &watch, [&watch] { qApp->installEventFilter(&watch); });
  drag->exec(Qt::CopyAction);
  qApp->removeEventFilter(&watch);
  if (data) data->SetDropped(true);
}

// ----- rendering -----

bool CDDRender::Render(DDFormat format, bool dropped, QByteArray& bytes, QImage& image) {
  if (format == DDFormat::InternHwnd) return RenderInternHwnd(bytes);
  // Whatever goes wrong in here is told once the target has its answer.
  const bool outer = std::exchange(m_inRequest, true);
  struct Leave {
    bool& flag;
    bool value;
    ~Leave() { flag = value; }
  } leave{m_inRequest, outer};
  ApplyUserOptions();
  switch (format) {
    case DDFormat::Text: return RenderText(bytes);
    case DDFormat::Rtf: return RenderRtf(bytes, false);
    case DDFormat::Html: return RenderRtf(bytes, true);
    case DDFormat::TrefferXml: return RenderXml(bytes);
    case DDFormat::Bitmap: return RenderBitmap(bytes, image);
    case DDFormat::BrantelXml: return dropped ? RenderBrantelXml(bytes) : true;
    case DDFormat::FileList: {
      if (m_preparedFiles) {
        // Written before the drag: listed as they are, whatever the drop's keys.
        for (const QString& path : *m_preparedFiles) bytes += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        return true;
      }
      const bool itemContent = dropped || m_settings.allowBrowserDrop;
      if (FileListNeedsUser(itemContent)) {
        // The questions and downloads belong before the drag (BeginDrag): one
        // inside the request would outlast the target's wait. Before the drop
        // the target gets nothing for now; at the drop the drop is given up.
        if (dropped) return false;
        m_fileListPartial = true;
        return true;
      }
      if (m_dropMenuPictureFormat) m_options.pictureFormat = m_dropMenuPictureFormat;
      const std::optional<QStringList> paths = RenderFileNameTextPict(true, dropped || m_settings.allowBrowserDrop);
      if (!paths) return false;
      QList<QUrl> urls;
      for (const QString& path : *paths) urls << QUrl::fromLocalFile(path);
      for (const QUrl& url : urls) bytes += url.toEncoded() + "\r\n";
      return true;
    }
    case DDFormat::InternHwnd: break;
  }
  return false;
}

std::set<QString> CDDRender::CollectAttachmentTypes() {
  std::set<QString> types;
  for (const CDDItem& item : m_items) types.insert(AttachmentType(item.attachment));
  for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(m_treffer)) types.insert(AttachmentType(attachment));
  return types;
}

bool CDDRender::AskUserOptions(bool& changed) {
  changed = false;
  if (m_options.exportMode == dd::kExportUrl) return true;
  const std::set<QString> types = m_options.mode == dd::kModeItems ? CollectAttachmentTypes() : std::set<QString>{};
  if (!UserOptionsAsked(m_options.mode, m_settings.show, types)) return true;
  const DWORD u = m_dragUserOptions.value_or(m_settings.userOptions);
  DDVariantList variants;
  const DWORD available = CollectAttachmentFormats(&variants);
  m_bAttachmentsRendered = false;
  std::optional<UserOptionsAnswer> answer;
  if (userOptionsDialog) {
    answer = userOptionsDialog(u, m_options.mode, available, variants);
  } else {
    CDlgDDUserOptions dialog;
    dialog.SetChoice(u);
    dialog.SetMode(m_options.mode);
    dialog.SetAvailable(available);
    dialog.SetVariants(variants, m_provider);
    const std::weak_ptr<int> alive = m_alive;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (alive.expired()) return false;
    if (accepted) answer = UserOptionsAnswer{dialog.GetChoice(), dialog.GetAlwaysUse(), dialog.Variants()};
  }
  if (!answer) return false;
  if (answer->variants != m_variants) {
    // Texts and files built before the pick show other variants.
    m_variants = std::move(answer->variants);
    ResetRenderedFiles();
    changed = true;
  }
  if (answer->alwaysUse) {
    auto put = putOption ? putOption : PutDDOption;
    for (int option : ShowOptionsTurnedOff(m_options.mode)) put(option, 0);
    put(dd::kOptionUserOptions, answer->choice);
    m_settings.userOptions = answer->choice;
  }
  if (answer->choice != u) {
    ResetRenderedFiles();
    changed = true;
  }
  m_dragUserOptions = answer->choice;
  return true;
}

void CDDRender::ApplyUserOptions() {
  const DWORD u = m_dragUserOptions.value_or(m_settings.userOptions);
  if (!u) return;
  if (m_options.mode != dd::kModeItems)
    m_options.optionWord = (m_options.optionWord & ~dd::kTextKindMask) | (u & dd::kTextKindMask);
  DWORD x = 0;
  if (m_options.mode == dd::kModePicture) x = ResolvePictureFormat(u, CollectAttachmentFormats());
  else if (m_options.mode == dd::kModeGraphic) x = ResolveGraphicFormat(u, CollectAttachmentFormats());
  else if (m_options.mode == dd::kModeItems) x = u;
  if (x & dd::kPictureAndGraphicBits) m_options.pictureFormat = x & dd::kPictureAndGraphicBits;
}

bool CDDRender::ApplyDropMenu() {
  DWORD available = CollectAttachmentFormats();
  if (m_options.mode == dd::kModeItems) available &= ~DWORD{0xF};
  const std::optional<CDDOptions> choice = dropMenu ? dropMenu(available) : RunDropMenu(available, QCursor::pos());
  if (!choice) return false;
  m_bAttachmentsRendered = false;
  if (!choice->optionWord) return true;
  m_dropMenuPictureFormat = choice->pictureFormat;
  m_options.optionWord = choice->optionWord;
  m_options.pictureFormat = choice->pictureFormat;
  m_options.exportMode = choice->exportMode;
  ResetRenderedFiles();
  return true;
}

bool CDDRender::ProviderTexts(bool listKind, DDTexts& out) {
  if (!m_texts || m_textsAreList != listKind) {
    DDTexts texts;
    const bool ok = listKind ? m_provider->GetListText(texts) : m_provider->GetFullText(texts, m_variants);
    if (!ok) return false;
    m_texts = std::move(texts);
    m_textsAreList = listKind;
  }
  out = *m_texts;
  return true;
}

bool CDDRender::RenderText(QByteArray& bytes) {
  if (m_options.exportMode == dd::kExportUrl) {
    // The dragged hit's download address from the asset service; a failed
    // call leaves the text empty and the drop still goes.
    if (!m_provider || !m_treffer) return true;
    const bool withPicture = HasAny(m_settings.ddOptions & m_options.optionWord, dd::kPicture) &&
                             IsPictureAvailable() && !AttachmentsOf(m_treffer).empty();
    bytes = m_provider->GetDownloadUrl(m_treffer, withPicture).toUtf8();
    return true;
  }
  if (!m_provider) return true;
  DDTexts texts;
  if (HasAny(m_options.optionWord, dd::kListText)) {
    if (!ProviderTexts(true, texts)) return false;
  } else if (HasAny(m_options.optionWord, dd::kFullText)) {
    if (!ProviderTexts(false, texts)) return false;
  }
  bytes = texts.plain.toUtf8();
  return true;
}

bool CDDRender::RenderRtf(QByteArray& bytes, bool html) {
  if (!m_provider) return true;
  DDTexts texts;
  if (HasAny(m_options.optionWord, dd::kListText)) {
    if (!ProviderTexts(true, texts)) return false;
  } else if (HasAny(m_options.optionWord, dd::kFullText | dd::kPicture)) {
    if (!ProviderTexts(false, texts)) return false;
  }
  bytes = html ? texts.html.toUtf8() : texts.rtf.toLatin1(); // RTF is ASCII throughout
  return true;
}

bool CDDRender::RenderXml(QByteArray& bytes) {
  if (!m_provider) return true;
  QString xml;
  if (!m_provider->GetTrefferXml(xml)) return false;
  if (!xml.isEmpty()) bytes = Utf16Document(xml);
  return true;
}

bool CDDRender::RenderBitmap(QByteArray& bytes, QImage& image) {
  if (!m_treffer) return true;
  const QString format = PictureFormatName(m_options.pictureFormat);
  if (!m_items.empty()) {
    image = AttachmentImage(m_items.front().attachment, format);
  } else {
    for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(m_treffer))
      if (image = AttachmentImage(attachment, format); !image.isNull()) break;
  }
  if (image.isNull()) return true;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return true;
}

bool CDDRender::RenderInternHwnd(QByteArray& bytes) {
  const HWND window = m_sourceWindow ? m_sourceWindow : (m_provider ? m_provider->GetSourceHwnd() : 0);
  if (window) bytes = ZavInternHwndBytes(window);
  return true;
}

bool CDDRender::RenderBrantelXml(QByteArray& bytes) {
  if (!m_provider) return true;
  QString xml;
  if (!m_provider->GetBrantelXml(xml)) return false;
  if (!xml.isEmpty()) bytes = Utf16Document(xml);
  return true;
}

// ----- drop files -----

QString CDDRender::DragFolder() {
  if (m_dragFolder.isEmpty()) m_dragFolder = NewDragFolder(m_dropRoot.isEmpty() ? DropFolderRoot() : m_dropRoot);
  return m_dragFolder;
}

QString CDDRender::BuildDropFileName(const QString& extension, int kind, DWORD pictureFlag, IZavTreffer* hit,
                                     const QString& userBase) {
  const QString folder = DragFolder();
  if (folder.isEmpty()) return {};
  if (!userBase.isEmpty())
    return ::BuildDropFileName(folder, m_settings.prefix, userBase, true, extension,
                               [&](const QString& path) { return IsNameTaken(path); });
  QString base;
  if (kind != kDropGiven) {
    if (!hit && m_provider && kind != kDropAttachment) {
      const auto selected = SelectedTreffer(1);
      if (!selected.empty()) hit = selected.front();
    }
    if (!hit) hit = m_treffer;
    // The user's file-name settings of saved files name the drop files too.
    base = m_provider && hit ? ExportBaseName(m_provider->GetDropFileBase(hit)).trimmed() : QString();
    if (base.isEmpty()) base = TrefferTitle(hit).left(80);
    if (kind == kDropPicture && !base.isEmpty()) base += u'_' + PictureFormatName(pictureFlag);
    base = QString::fromStdU16String(TransformFileName(CString(base.toStdU16String())).str());
  }
  return ::BuildDropFileName(folder, m_settings.prefix, base, false, extension,
                             [&](const QString& path) { return m_files.IsFileNameUsed(path, kind); });
}

bool CDDRender::IsNameTaken(const QString& path) const {
  for (int kind = 0; kind < kDropKinds; ++kind)
    if (m_files.IsFileNameUsed(path, kind)) return true;
  return QFileInfo::exists(path);
}

bool CDDRender::AskDropFileName(QString& path) {
  if (!m_settings.inputFilename) return true;
  const QFileInfo info(path);
  const QString folder = info.path() + u'/';
  const QString suffix = info.suffix();
  const QString ext = suffix.isEmpty() ? QString() : u'.' + suffix;
  QString name = info.fileName();
  if (m_settings.restoreFilename && !m_settings.userFileName.isEmpty()) name = m_settings.userFileName + ext;
  const int selection = ext.isEmpty() ? 0 : static_cast<int>(name.size() - ext.size());
  std::optional<QString> entered;
  if (fileNameDialog) {
    entered = fileNameDialog(name, selection);
  } else {
    CDlgDDFileDrop dialog;
    dialog.SetFileName(name);
    dialog.SetSelectionLength(selection);
    if (dialog.exec() == QDialog::Accepted) entered = dialog.GetFileName();
  }
  if (!entered) return false;
  m_bAttachmentsRendered = false;
  const QString typed = entered->trimmed();
  if (typed.isEmpty()) return false;
  if (m_settings.restoreFilename) {
    const QString stem = QFileInfo(typed).completeBaseName();
    m_settings.userFileName = stem;
    (putUserFileName ? putUserFileName : PutDDUserFileName)(stem);
  }
  // The typed name stays one name in the drag's folder, whatever it holds.
  const QString named = ::BuildDropFileName(folder, m_settings.prefix, typed, true, suffix,
                                            [&](const QString& p) { return IsNameTaken(p); });
  if (named.isEmpty()) return false;
  path = named;
  return true;
}

QString CDDRender::BuildHitFileName(const QString& extension, int kind, DWORD pictureFlag, IZavTreffer* hit) {
  if (!m_settings.inputFilename) return BuildDropFileName(extension, kind, pictureFlag, hit);
  if (std::exchange(m_askHitName, false)) {
    QString path = BuildDropFileName(extension, kind, pictureFlag, hit);
    if (path.isEmpty() || !AskDropFileName(path)) return {};
    m_userBaseName = QFileInfo(path).completeBaseName();
  }
  return BuildDropFileName(extension, kind, pictureFlag, hit, m_userBaseName);
}

std::optional<QStringList> CDDRender::RenderFileNameTextPict(bool withContent, bool itemContent, bool namesOnly) {
  const DWORD k = m_settings.ddOptions & m_options.optionWord;
  const bool textFile = HasAny(k, dd::kText) && m_provider;
  const bool rtfFile = HasAny(k, dd::kRtf) && m_provider && m_options.exportMode != dd::kExportXml;
  const bool pictureFiles = HasAny(k, dd::kPicture) && m_options.mode == dd::kModeHitList && m_provider;
  const bool xmlFiles = m_provider && (HasAny(k, dd::kXml) || (m_options.exportMode == dd::kExportXml && !pictureFiles &&
                                                            HasAny(m_options.optionWord, dd::kFullText)));
  const bool itemFiles = m_options.mode == dd::kModeItems || m_options.mode == dd::kModeMailItems;
  const bool mailFile = DropsMailFile();
  QStringList paths;
  auto single = [&](int kind, const QString& extension) -> bool {
    QString path = m_files.GetFileName(kind);
    if (path.isEmpty()) {
      path = BuildDropFileName(extension, kind, 0, nullptr);
      if (path.isEmpty() || ((withContent || namesOnly) && !AskDropFileName(path))) return false;
      m_files.SetFileName(kind, path);
    }
    paths << path;
    return true;
  };
  if (mailFile && !single(kDropMail, u"eml"_qs)) return std::nullopt;
  if (!mailFile && textFile && !single(kDropText, u"txt"_qs)) return std::nullopt;
  if (!mailFile && rtfFile && !single(kDropRtf, u"rtf"_qs)) return std::nullopt;
  std::vector<CComPtr<IZavTreffer>> selected;
  if (xmlFiles || pictureFiles) selected = SelectedTreffer(1);
  std::vector<std::pair<IZavTreffer*, QString>> xmlPaths, picturePaths;
  if (xmlFiles)
    for (const CComPtr<IZavTreffer>& hit : selected) {
      QString path = m_files.GetHitFile(kDropXml, hit);
      if (path.isEmpty()) {
        path = BuildHitFileName(u"xml"_qs, kDropXml, 0, hit);
        if (path.isEmpty()) return std::nullopt;
        m_files.AddHitFile(kDropXml, hit, path);
      }
      paths << path;
      xmlPaths.emplace_back(hit.get(), path);
    }
  std::vector<DWORD> chosenFormats;
  if (pictureFiles)
    for (const CComPtr<IZavTreffer>& hit : selected) {
      DWORD chosen = 0;
      if (!ChoosePictureFormat(hit, m_options.pictureFormat & dd::kPictureBits, chosen)) continue;
      QString path = m_files.GetHitFile(kDropPicture, hit);
      if (path.isEmpty()) {
        const std::vector<CComPtr<IZavAnhang>> pictures = AttachmentsOf(hit);
        const QString extension = pictures.empty() ? QString()
                                                   : AttachmentFileExtension(pictures.front(), PictureFormatName(chosen));
        path = BuildHitFileName(extension.isEmpty() ? PictureFileExtension(chosen) : extension, kDropPicture, chosen, hit);
        if (path.isEmpty()) return std::nullopt;
        m_files.AddHitFile(kDropPicture, hit, path);
      }
      paths << path;
      picturePaths.emplace_back(hit.get(), path);
      chosenFormats.push_back(chosen);
    }
  if (itemFiles)
    for (CDDItem& item : m_items) {
      // A file its source writes itself keeps the source's name: naming fetches nothing.
      if (namesOnly && item.fileName.isEmpty() && item.fetchFile) continue;
      if (item.fileName.isEmpty() && item.fetchFile) item.fileName = std::exchange(item.fetchFile, {})();
      if (!item.fileName.isEmpty()) {
        if (!m_files.IsFileNameUsed(item.fileName, kDropGiven)) m_files.AddGivenFileName(item.fileName);
        paths << item.fileName;
        continue;
      }
      if (!item.attachment) continue;
      QString format;
      QString path = m_files.GetAttachmentFile(item.attachment, &format);
      if (path.isEmpty()) {
        const DDAttachmentFormat f = AttachmentFileFormat(AttachmentType(item.attachment),
                                                          AttachmentFormats(item.attachment), m_options.pictureFormat,
                                                          m_dropMenuPictureFormat);
        // Nothing is listed that will not be written.
        if (f.extension.isEmpty() || !AttachmentFormats(item.attachment).toLower().contains(f.format.toLower())) continue;
        // The file takes the extension of the bytes written (a small picture may be a BMP).
        const QString extension = AttachmentFileExtension(item.attachment, f.format);
        path = BuildHitFileName((extension.isEmpty() ? f.extension : extension).toLower(), kDropAttachment, 0, item.treffer);
        if (path.isEmpty()) return std::nullopt;
        m_files.SetAttachmentFile(item.attachment, path, f.format);
      }
      paths << path;
    }
  if (!withContent || namesOnly) return paths;

  if (mailFile) {
    // Written once per drag: a second request of the target finds it there.
    const QString path = m_files.GetFileName(kDropMail);
    if (!QFileInfo(path).isFile() && !m_provider->WriteMailFile(m_treffer.get(), path)) return std::nullopt;
  }
  if (m_provider && (((textFile || rtfFile) && !mailFile) || xmlFiles)) {
    DDTexts texts;
    if (HasAny(m_options.optionWord, dd::kListText)) {
      if (!ProviderTexts(true, texts)) return std::nullopt;
    } else if (HasAny(m_options.optionWord, dd::kFullText) && (textFile || rtfFile) && !mailFile) {
      if (!ProviderTexts(false, texts)) return std::nullopt;
    }
    for (const auto& [hit, path] : xmlPaths)
      if (!WriteTextFile(path, m_provider->GetTrefferXmlFile(hit).toUtf8())) return std::nullopt;
    if (textFile && !mailFile && !WriteTextFile(m_files.GetFileName(kDropText), texts.plain.toUtf8())) return std::nullopt;
    if (rtfFile && !mailFile && !WriteTextFile(m_files.GetFileName(kDropRtf), texts.rtf.toLatin1())) return std::nullopt;
  }
  for (std::size_t i = 0; i < picturePaths.size(); ++i) {
    const auto& [hit, path] = picturePaths[i];
    const std::vector<CComPtr<IZavAnhang>> attachments = AttachmentsOf(hit);
    if (attachments.empty() ||
        !SaveAttachment(attachments.front(), PictureFormatName(chosenFormats[i] & dd::kPictureBits), path))
      return std::nullopt;
  }
  m_fileListPartial = itemFiles && !itemContent && !m_bAttachmentsRendered;
  if (itemFiles && !WriteItemFiles(itemContent)) return std::nullopt;
  return paths;
}

bool CDDRender::FileListNeedsUser(bool itemContent) {
  const bool itemFiles = m_options.mode == dd::kModeItems || m_options.mode == dd::kModeMailItems;
  // The user names the drop's files: as the drag began, or after this request.
  if (m_settings.inputFilename && (m_provider || itemFiles) && !m_dropNamesAsked) return true;
  if (!itemFiles || !itemContent || m_bAttachmentsRendered) return false;
  // A video downloads with its progress in view.
  for (const CDDItem& item : m_items) {
    if (!item.fileName.isEmpty() || !item.attachment) continue;
    const DDAttachmentFormat f = AttachmentFileFormat(AttachmentType(item.attachment), AttachmentFormats(item.attachment),
                                                      m_options.pictureFormat, m_dropMenuPictureFormat);
    if ((f.format == u"MPG" || f.format == u"MP4") && AttachmentFormats(item.attachment).contains(f.format)) return true;
  }
  return false;
}

bool CDDRender::WriteItemFiles(bool withContent) {
  if (m_bAttachmentsRendered || !withContent) return true;
  int downloads = 0;
  for (const CDDItem& item : m_items) {
    if (!item.fileName.isEmpty() || !item.attachment) continue;
    QString format;
    const QString path = m_files.GetAttachmentFile(item.attachment, &format);
    if (path.isEmpty()) continue;
    // An attachment that does not offer the format is left out.
    if (!AttachmentFormats(item.attachment).toLower().contains(format.toLower())) continue;
    if (format == u"MPG" || format == u"MP4") {
      if (!DownloadVideo(item.attachment, format, path, ++downloads, static_cast<int>(m_items.size()))) return false;
      continue;
    }
    if (!SaveAttachment(item.attachment, format, path)) return false;
  }
  m_bAttachmentsRendered = true;
  return true;
}

bool CDDRender::WriteTextFile(const QString& path, const QByteArray& bytes) {
  if (WriteDropFile(path, bytes)) return true;
  ReportWriteError(kStringCannotWriteFile, path);
  return false;
}

bool CDDRender::SaveAttachment(IZavAnhang* attachment, const QString& format, const QString& path) {
  if (m_saveOnWorker) return SaveOnWorker(attachment, format, path, 1, 1);
  bool opened = true;
  if (SaveAttachmentFile(attachment, format, path, &opened)) return true;
  ReportWriteError(opened ? kStringSaveFailed : kStringCannotWriteFile, path);
  return false;
}

void CDDRender::ReportWriteError(UINT stringId, const QString& path) {
  if (m_inRequest) {
    // Not from inside a target's data request: the box waits for its answer.
    const std::weak_ptr<int> alive = m_alive;
    QTimer::singleShot(0, qApp, [this, alive, stringId, path] {
      if (alive.expired()) return;
      const bool outer = std::exchange(m_inRequest, false);
      ReportWriteError(stringId, path);
      m_inRequest = outer;
    });
    return;
  }
  if (reportWriteError) return reportWriteError(stringId, path);
  QString text = zui::loadString(stringId);
  if (stringId == kStringCannotWriteFile) text.replace(u"%s"_qs, path);
  zui::messageBox(nullptr, text, {}, MB_OK | (stringId == kStringCannotWriteFile ? MB_ICONERROR : MB_ICONWARNING));
}

ProviderWorkEnd CDDRender::RunProviderWork(std::function<void()> work) {
  auto state = std::make_shared<DDDownloadState>();
  if (!StartDragWork([state, work = std::move(work)] {
        // Ended however the work ends, so the wait never outlasts it; and
        // nothing it throws leaves the worker's thread.
        struct EndsOnExit {
          DDDownloadState& state;
          ~EndsOnExit() { state.ended = true; }
        } const endsOnExit{*state};
        try {
          work();
          state->succeeded = true;
        } catch (...) {
          // Not succeeded: the request fails and its drop with it.
        }
      }))
    return ProviderWorkEnd::Failed;
  const std::weak_ptr<int> alive = m_alive;
  // Inside the target's request: no window (a modal one would hold the
  // request past the target's patience and lose the drop), and no longer
  // than the target waits. Too slow a work fails the request; its worker
  // ends on its own and what it makes goes unread.
  const bool ended = WaitAwhile(*state, providerWaitMs);
  if (alive.expired()) return ProviderWorkEnd::Failed;
  if (!ended) {
    state->cancelled = true;
    return ProviderWorkEnd::TooSlow;
  }
  return state->succeeded ? ProviderWorkEnd::Done : ProviderWorkEnd::Failed;
}

bool CDDRender::SaveOnWorker(IZavAnhang* attachment, const QString& format, const QString& path, int number,
                             int count) {
  auto download = std::make_unique<CDDDownload>(CComPtr<IZavAnhang>(attachment), format, path);
  const std::weak_ptr<int> alive = m_alive;
  const bool waited = WaitForWorker(download->State(), number, count);
  if (alive.expired()) return false; // the renderer went meanwhile: the download is given up
  if (!waited || !download->State().ended) {
    // Given up: the worker stops at its next block, on its own thread; a
    // file it finished meanwhile goes too.
    download->GiveUp();
    m_downloadCancelled = true;
    return false;
  }
  if (download->State().succeeded) return true;
  ReportWriteError(download->State().opened ? kStringSaveFailed : kStringCannotWriteFile, path);
  return false;
}

bool CDDRender::WaitForWorker(DDDownloadState& state, int number, int count) {
  if (downloadProgress) return downloadProgress(state, number, count);
  if (WaitAwhile(state, kProgressDelayMs)) return true;
  CDlgDDProgress dialog(&state, number, count);
  return dialog.exec() == QDialog::Accepted;
}

bool CDDRender::DownloadVideo(IZavAnhang* attachment, const QString& format, const QString& path, int number,
                              int count) {
  if (m_saveOnWorker) return SaveOnWorker(attachment, format, path, number, count);
  auto download = std::make_unique<CDDDownload>(CComPtr<IZavAnhang>(attachment), format, path);
  bool waited = false;
  if (downloadProgress) {
    waited = downloadProgress(download->State(), number, count);
  } else {
    CDlgDDProgress dialog(&download->State(), number, count);
    waited = dialog.exec() == QDialog::Accepted;
  }
  // A download given up, or answered for before its worker ended, stops on its own thread.
  const bool done = waited && download->State().ended && download->State().succeeded;
  if (!done) download->GiveUp();
  return done;
}
