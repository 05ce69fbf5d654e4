#include "SearchPanes/SimilarDocumentsDlg.h"

#include "Controls/pictures/DibPainter.h"
#include "FrameManager/AppServices.h"
#include "Output/TripString.h"
#include "app/helpers/HitHelpers.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "platform/com/ComError.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDate>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace {

using zav::com::Check;

constexpr UINT IDS_OPEN_A_HIT = 229;
constexpr UINT IDS_SEARCHING = 230;
constexpr UINT IDS_WATCHTHIS = 231;
constexpr UINT IDS_WATCHTHIS_WITHOUT_HIT = 232;
constexpr UINT IDS_CHANGE_SETTINGS = 233;
constexpr UINT IDS_WATCHTHIS_TIP = 724;
constexpr UINT IDS_NONE_FOUND = 738;
constexpr UINT IDS_VICINITY_LOADING = 589;
constexpr UINT IDS_NOT_STARTED = 21590;
constexpr UINT IDS_NO_SIMILAR_HIT = 606;
constexpr UINT IDS_NO_SIMILAR_PERIOD = 605;
constexpr int kFrame = 5;       // the band around the list area
constexpr int kIconSize = 12;
constexpr int kPeriodDays = 30; // back from a hit without a search period of its own
constexpr int kSmallestTile = 24;

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// What a similarity search's worker hands back.
struct SimilarAnswer {
  CComPtr<IZavSuche> result;
  std::vector<CString> titles; // the raw titles, the last hit first
  std::vector<QImage> pictures; // a picture comparison's thumbnails, likewise
  std::vector<LONG> pictureHits; // the index in the result of each picture's hit
  bool watched = false;
  HRESULT hr = S_OK;
};

// A search for documents like a hit finds that hit itself first: it is not
// one of its own similar documents. Two hit objects are the same document
// when they carry the same message key.
bool IsSameDocument(IZavTreffer* open, IZavTreffer* other) {
  if (!open || !other) return false;
  if (open == other) return true;
  CComBSTR openKey, otherKey;
  Check(open->get_m_MeldungsKey(&openKey));
  Check(other->get_m_MeldungsKey(&otherKey));
  return openKey.Length() > 0 && std::u16string_view(openKey.view()) == std::u16string_view(otherKey.view());
}

struct WatchThisAnswer {
  bool watched = false;
  HRESULT hr = S_OK;
};

// The thumbnail of the hit's first attachment, fetched as a technical fetch
// (never charged); a null image when it has none.
QImage Thumbnail(IZavTreffer* hit) {
  LONG attachments = 0;
  if (!hit || FAILED(hit->get_m_NrOfAttachments(&attachments)) || attachments < 1) return {};
  CComPtr<IZavAnhang> first;
  if (FAILED(hit->get_m_Attachment(0, &first)) || !first) return {};
  CComPtr<IPicture> picture;
  if (FAILED(first->get_m_ImageTechnicalFetch(CComBSTR(u"RMINP"), 0, RECT{}, 0, 1, &picture)) || !picture) return {};
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Handle(&handle)) || !handle) return {};
  return ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

bool IsWatched(IZavTreffer* hit) {
  LONG watched = 0;
  return hit && SUCCEEDED(hit->IsWatchThis(&watched)) && watched != 0;
}

LONG SourceCount(IZavSuchvorlage* vorlage) {
  LONG count = 0;
  if (vorlage) Check(vorlage->get_m_NrOfQuellen(&count));
  return count;
}

void CopySources(IZavSuchvorlage* from, IZavSuchvorlage* to) {
  const LONG count = SourceCount(from);
  Check(to->put_m_NrOfQuellen(count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    Check(from->get_m_Quelle(i, &source));
    if (source) Check(to->putref_m_Quelle(i, source));
  }
}

CComPtr<IZavSuchzeit> CopyOf(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  if (time) Check(time->Copy(&copy));
  return copy;
}

// What the list area shows of a result for the hit: its titles and, for a
// picture comparison, its thumbnails, and whether the hit is watched. Server
// calls: on a worker only.
void ReadShownResult(SimilarAnswer& answer, IZavTreffer* hit, int kind) {
  IZavSuche* found = answer.result.get();
  LONG count = 0;
  if (found) Check(found->get_m_NrOfTreffer(&count));
  // The closest documents are the last hits: they come first, as many as a list area shows.
  for (LONG i = count - 1; i >= 0 && answer.titles.size() < static_cast<std::size_t>(CSimilarDocumentsDlg::kMaxTitles); --i) {
    CComPtr<IZavTreffer> similar;
    Check(found->get_m_Treffer(i, 0, &similar));
    if (IsSameDocument(hit, similar)) continue;
    CComBSTR title;
    if (similar) Check(similar->get_m_Titel(&title));
    answer.titles.emplace_back(title.ToString());
  }
  // A picture compared by its picture shows the thumbnails of the closest ones; the
  // hits without a picture give way to the next ones.
  for (LONG i = count - 1;
       kind == 1 && i >= 0 && answer.pictures.size() < static_cast<std::size_t>(CSimilarDocumentsDlg::kMaxTitles); --i) {
    CComPtr<IZavTreffer> similar;
    Check(found->get_m_Treffer(i, 0, &similar));
    if (IsSameDocument(hit, similar)) continue;
    QImage thumbnail = Thumbnail(similar);
    if (thumbnail.isNull()) continue;
    answer.pictures.push_back(std::move(thumbnail));
    answer.pictureHits.push_back(i);
  }
  answer.watched = hit && IsWatched(hit);
}

} // namespace

// The large left area: the titles of the similar documents, or a status text.
class CSimilarListArea : public QWidget {
 public:
  explicit CSimilarListArea(CSimilarDocumentsDlg* owner) : QWidget(owner), m_owner(owner) {
    setObjectName(QStringLiteral("SimilarDocumentsList"));
    setProperty("controlId", CSimilarDocumentsDlg::IDC_LIST);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool hot = underMouse();
    const QColor even = zui::toQColor(m_owner->Colour(0, RGB(0xFF, 0xFF, 0xFF)));
    const QColor odd = zui::toQColor(m_owner->Colour(1, RGB(0xF0, 0xF0, 0xF0)));
    const QColor frame = hot ? zui::toQColor(m_owner->Colour(4, RGB(0x33, 0x66, 0xCC))) : odd;
    painter.fillRect(rect(), odd);
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    painter.fillRect(QRect(rect().topLeft(), QSize(width(), kFrame)), frame);
    painter.fillRect(QRect(0, height() - kFrame, width(), kFrame), frame);
    painter.fillRect(QRect(0, 0, kFrame, height()), frame);
    painter.fillRect(QRect(width() - kFrame, 0, kFrame, height()), frame);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // The system's text colour: the host's text colour may be meant for another background.
    painter.setPen(zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOWTEXT)));
    const std::vector<QString>& titles = m_owner->ShownTitles();
    const std::vector<QImage>& pictures = m_owner->ShownPictures();
    if (m_owner->IsReady() && m_owner->SimilarityKind() == 1 && !pictures.empty()) {
      DrawPictures(painter, inner, pictures);
      return;
    }
    if (!m_owner->IsReady() || titles.empty()) {
      painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, m_owner->StatusText());
      return;
    }
    const int rowHeight = m_owner->TitleRowHeight();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const std::vector<QRect> rows = CSimilarDocumentsDlg::TitleRows(inner, rowHeight, titles.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const QRect& line = rows[row];
      painter.fillRect(line, row % 2 ? odd : even);
      icon.paint(&painter, QRect(line.left() + 5, line.top() + (rowHeight - kIconSize) / 2, kIconSize, kIconSize));
      const QRect text = line.adjusted(5 + kIconSize + 5, 0, -2, 0);
      painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       painter.fontMetrics().elidedText(titles[row], Qt::ElideRight, text.width()));
    }
    // The rest below the last whole row takes the colour of the next row.
    const int top = rows.empty() ? inner.top() : rows.back().bottom() + 1;
    if (top <= inner.bottom())
      painter.fillRect(QRect(inner.left(), top, inner.width(), inner.bottom() + 1 - top), rows.size() % 2 ? odd : even);
  }
  void DrawPictures(QPainter& painter, const QRect& inner, const std::vector<QImage>& pictures) {
    const QColor thumbnailFrame = zui::toQColor(m_owner->Colour(5, RGB(0x80, 0x80, 0x80)));
    const std::vector<QRect> tiles = CSimilarDocumentsDlg::PictureTiles(inner, pictures.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const QRect room = tiles[i].adjusted(2, 2, -2, -2);
      const QSize fitted = pictures[i].size().scaled(room.size(), Qt::KeepAspectRatio);
      const QRect at(room.left() + (room.width() - fitted.width()) / 2, room.top() + (room.height() - fitted.height()) / 2,
                     fitted.width(), fitted.height());
      painter.drawImage(at, pictures[i]);
      painter.setPen(thumbnailFrame);
      painter.drawRect(at.adjusted(-1, -1, 0, 0));
    }
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_owner->ShowResultList();
  }

 private:
  CSimilarDocumentsDlg* m_owner;
};

// The two buttons at the right: their own colours, a frame in the highlight
// colour while the mouse is over them, and their long texts wrapped.
class CSimilarStateButton : public QPushButton {
 public:
  CSimilarStateButton(CSimilarDocumentsDlg* owner, int backIndex) : QPushButton(owner), m_owner(owner), m_back(backIndex) {
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const COLORREF face = zui::GetSysColor(zui::COLOR_BTNFACE);
    const QColor back = zui::toQColor(m_owner->Colour(m_back, face));
    const bool hot = isEnabled() && (underMouse() || isDown());
    const QColor frame = hot ? zui::toQColor(m_owner->Colour(4, RGB(0x33, 0x66, 0xCC)))
                             : isEnabled() ? back.darker(130) : zui::toQColor(m_owner->Colour(2, face)).darker(115);
    painter.fillRect(rect(), back);
    painter.setPen(QPen(frame, hot ? 2 : 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QRect inner = rect().adjusted(7, 4, -7, -4);
    if (!icon().isNull() && inner.width() > 16 + 7) {
      icon().paint(&painter, QRect(inner.left(), inner.center().y() - 8, 16, 16));
      inner.setLeft(inner.left() + 16 + 7);
    }
    painter.setPen(zui::toQColor(zui::GetSysColor(isEnabled() ? zui::COLOR_WINDOWTEXT : zui::COLOR_GRAYTEXT)));
    painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text());
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  CSimilarDocumentsDlg* m_owner;
  int m_back; // its colour among the window's six
};

CSimilarDocumentsDlg::CSimilarDocumentsDlg(QWidget* parent, Services services)
    : QWidget(parent), m_services(std::move(services)) {
  setObjectName(QStringLiteral("SimilarDocuments"));
  m_colours.fill(CLR_NONE);
  m_list = new CSimilarListArea(this);
  m_change = new CSimilarStateButton(this, 3);
  m_change->setText(zui::loadString(IDS_CHANGE_SETTINGS));
  m_change->setObjectName(QStringLiteral("SimilarDocumentsChange"));
  m_change->setProperty("controlId", IDC_CHANGE);
  m_watchThis = new CSimilarStateButton(this, 2);
  m_watchThis->setObjectName(QStringLiteral("SimilarDocumentsWatchThis"));
  m_watchThis->setProperty("controlId", IDC_WATCHTHIS);
  m_watchThis->setToolTip(zui::loadString(IDS_WATCHTHIS_TIP));
  for (QPushButton* button : {m_change, m_watchThis}) button->setMinimumHeight(1);
  connect(m_change, &QPushButton::clicked, this, &CSimilarDocumentsDlg::OnChange);
  connect(m_watchThis, &QPushButton::clicked, this, &CSimilarDocumentsDlg::OnWatchThis);
  UpdateButtons();
}

CSimilarDocumentsDlg::~CSimilarDocumentsDlg() = default;

void CSimilarDocumentsDlg::SetServices(Services services) {
  m_services = std::move(services);
  UpdateButtons();
}

QWidget* CSimilarDocumentsDlg::ListArea() const { return m_list; }

COLORREF CSimilarDocumentsDlg::Colour(int index, COLORREF fallback) const {
  const COLORREF colour = m_colours[static_cast<std::size_t>(index)];
  return colour == CLR_NONE ? fallback : colour;
}

void CSimilarDocumentsDlg::SetColors(const std::array<COLORREF, 6>& colours) {
  m_colours = colours;
  QPalette look = palette();
  look.setColor(QPalette::Window, zui::toQColor(Colour(1, RGB(0xF0, 0xF0, 0xF0))));
  setPalette(look);
  setAutoFillBackground(true);
  m_watchThis->update();
  m_change->update();
}

void CSimilarDocumentsDlg::SetWindowFont(const QFont& font) {
  setFont(font);
  LayoutButtons();
  Refresh(false, false);
}

void CSimilarDocumentsDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

void CSimilarDocumentsDlg::SetVicinityMode(bool vicinity) {
  m_vicinity = vicinity;
  m_change->setVisible(!vicinity);
  m_watchThis->setVisible(!vicinity);
  LayoutButtons();
  Refresh(false, false);
}

void CSimilarDocumentsDlg::LayoutButtons() {
  const int w = width(), h = height();
  if (m_vicinity) {
    m_list->setGeometry(0, 0, w, h);
    return;
  }
  const int side = std::min(kSideWidth, std::max(0, w / 2));
  m_list->setGeometry(0, 1, std::max(0, w - side - 1), std::max(0, h - 1));
  m_change->setGeometry(w - side - 1, 1, side, std::max(0, (h - 1) / 2));
  m_watchThis->setGeometry(w - side - 1, (h - 1) / 2 + 2, side, std::max(0, (h - 1) / 2 - 1));
}

// ----- hit, search and activation -----

void CSimilarDocumentsDlg::SetSuche(IZavSuche* search) {
  m_suche = CComPtr<IZavSuche>(search);
  for (CComPtr<IZavSuchvorlageCross>& stored : m_templates) stored.Release();
  if (!search) m_ready = false;
  SetTreffer(nullptr, QString(), 1);
  if (isEnabled() && isVisible()) Activate(true);
  else if (!search) m_active = false;
  Refresh(false, false);
}

void CSimilarDocumentsDlg::SetTreffer(IZavTreffer* hit, const QString& text, LONG attachment) {
  if (hit == m_hit.get() && !(m_vicinity && hit)) return;
  m_ready = false;
  m_text = text;
  m_hit = CComPtr<IZavTreffer>(hit);
  m_attachment = attachment;
  m_searched = false;
  m_startFailed = false;
  m_done = false;
  m_watched = false;
  m_titles.clear();
  m_pictures.clear();
  m_pictureHits.clear();
  // An answer still on its way belongs to the earlier hit. A text search of
  // it still running is ended on the server first, so that two do not run
  // side by side; its completion starts the next one.
  const bool textRunning = m_searching && m_kind == 0 && m_recherche && m_services.cancelSearch && m_services.runWorker;
  if (textRunning && !m_restartAfterCancel) {
    m_cancelledGeneration = m_generation;
    m_restartAfterCancel = true;
    m_cancelledSearchOver = false;
    const HWND self = zui::windowId(this);
    // Read on the worker: the search may reach the server only meanwhile.
    m_cancelInFlight = m_services.runWorker([cancel = m_services.cancelSearch, run = m_run, self] {
      if (const USHORT running = run ? run->ServerRechercheId() : 0) cancel(running);
      zui::postAppMessage(self, WM_SIMILAR_CANCEL_DONE, 0, 0);
    });
  }
  ++m_generation;
  m_searching = m_restartAfterCancel && hit;
  if (m_restartAfterCancel) {
    Refresh(false, false);
    return;
  }
  if (hit && m_active) {
    Refresh(false, false);
    DoSimilarSearch(hit);
  }
  Refresh(false, false);
}

bool CSimilarDocumentsDlg::Activate(bool active) {
  const bool previous = std::exchange(m_active, active);
  if (active && !previous) {
    LayoutButtons();
    DoSimilarSearch(m_hit.get());
  }
  return previous;
}

void CSimilarDocumentsDlg::SetResultSuche(IZavSuche* result) {
  // The handed result stands for the hit: a search of the window's own still
  // under way is dropped when it answers, and none starts for the hit.
  const WPARAM generation = ++m_generation;
  m_restartAfterCancel = false;
  m_shown = CComPtr<IZavSuche>(result);
  m_ready = false;
  m_done = false;
  m_searched = true;
  m_titles.clear();
  m_pictures.clear();
  m_pictureHits.clear();
  m_searching = result != nullptr;
  if (result) {
    if (m_hit) m_kind = UseTextSimilarity(m_hit) ? 0 : 1;
    // Its titles and pictures are server calls, read as for the window's own search.
    auto work = [result = CComPtr<IZavSuche>(result), hit = m_hit, kind = m_kind, self = zui::windowId(this),
                 generation] {
      SimilarAnswer answer;
      answer.result = result;
      try {
        ReadShownResult(answer, hit, kind);
      } catch (const _com_error& error) {
        answer.hr = error.Error();
      }
      zui::postAppMessage(self, WM_SIMILAR_DONE, generation, 0,
                          std::make_unique<zui::PayloadOf<SimilarAnswer>>(std::move(answer)));
    };
    if (m_services.runWorker && m_services.runWorker(std::move(work))) {
      Refresh(false, false);
      return;
    }
    // No worker: the result cannot be read here; the area says nothing was found.
    m_searching = false;
  }
  m_done = true;
  Refresh(false, true);
}

bool CSimilarDocumentsDlg::ShowResultList() {
  if (m_ready && m_shown && !m_titles.empty() && m_services.showList) {
    m_services.showList(m_shown.get(), m_hit.get());
    return true;
  }
  // Without a result to show, the stored hit is searched once more.
  if (m_hit && !m_searching) {
    m_searched = false;
    DoSimilarSearch(nullptr);
  }
  return false;
}

// ----- the search -----

bool CSimilarDocumentsDlg::UseTextSimilarity(IZavTreffer* hit) {
  LONG attachments = 0;
  if (!hit || FAILED(hit->get_m_NrOfAttachments(&attachments)) || attachments < 1) return true;
  CComPtr<IZavAnhang> first;
  CComBSTR formats;
  if (FAILED(hit->get_m_Attachment(0, &first)) || !first || FAILED(first->GetFormats(&formats))) return true;
  if (!Text(formats).contains(QStringLiteral("RMINP"))) return true;
  LONG possible = 0;
  return FAILED(hit->IsImageSimilarityPossible(&possible)) || possible == 0;
}

void CSimilarDocumentsDlg::PutPressSource(IZavSuchvorlage* vorlage, IZavTreffer* hit) {
  Check(vorlage->put_m_NrOfQuellen(1));
  LONG offered = 0;
  if (m_recherche) Check(m_recherche->get_m_NrOfQuellen(&offered));
  for (LONG i = 0; i < offered; ++i) {
    CComPtr<IZavQuelle> source;
    Check(m_recherche->get_m_Quelle(i, &source));
    CComBSTR kuerzel;
    if (source) Check(source->get_m_Kuerzel(&kuerzel));
    if (source && Text(kuerzel) == QStringLiteral("PEX")) {
      Check(vorlage->putref_m_Quelle(0, source));
      return;
    }
  }
  // A server without the press-release source: the hit's own source, so the search never runs without one.
  CComPtr<IZavQuelle> own;
  if (hit) Check(hit->get_m_Quelle(&own));
  if (own) Check(vorlage->putref_m_Quelle(0, own));
}

bool CSimilarDocumentsDlg::PrepareSimilarTemplate(IZavSuchvorlageCross* vorlage, IZavTreffer* hit) {
  if (!m_suche) {
    zui::messageBox(this, zui::loadString(IDS_NO_SIMILAR_HIT), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  CComPtr<IZavSuchvorlage> own;
  Check(m_suche->get_m_Suchvorlage(&own));
  if (!hit) {
    // The settings change: the stored template's sources and period, else the search's own.
    IZavSuchvorlage* stored = m_templates[m_kind & 1].get();
    IZavSuchvorlage* from = SourceCount(stored) > 0 ? stored : SourceCount(own) > 0 ? own.get() : nullptr;
    if (from) {
      CopySources(from, vorlage);
      if (stored && from != stored) CopySources(from, stored);
      CComPtr<IZavSuchzeit> begin, end;
      Check(from->get_m_SuchzeitVon(&begin));
      Check(from->get_m_SuchzeitBis(&end));
      if (CComPtr<IZavSuchzeit> copy = CopyOf(begin)) Check(vorlage->putref_m_SuchzeitVon(copy));
      if (CComPtr<IZavSuchzeit> copy = CopyOf(end)) Check(vorlage->putref_m_SuchzeitBis(copy));
    } else {
      PutPressSource(vorlage, m_hit.get());
      if (stored) PutPressSource(stored, m_hit.get());
    }
    if (m_kind == 0) Check(vorlage->put_m_Suchbegriff(CComBSTR(u"")));
    return true;
  }
  if (SourceCount(own) > 0 && m_searchMode != 2) CopySources(own, vorlage);
  else PutPressSource(vorlage, hit);
  // The period: the one the hit was found in, else the weeks before its day up to the latest message.
  CComPtr<IZavSuchzeit> begin, end;
  CComPtr<IZavSuchvorlage> found;
  Check(hit->get_m_Suchvorlage(&found));
  if (found) {
    CComPtr<IZavSuchzeit> a, b;
    Check(found->get_m_SuchzeitVon(&a));
    Check(found->get_m_SuchzeitBis(&b));
    begin = CopyOf(a);
    end = CopyOf(b);
  }
  if (!begin || !end) {
    CComPtr<IZavSuchzeit> time;
    Check(hit->get_m_Time(&time));
    LONG year = 0, month = 0, day = 0;
    if (time) {
      Check(time->get_m_Jahr(&year));
      Check(time->get_m_Monat(&month));
      Check(time->get_m_Tag(&day));
    }
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    if (!date.isValid() || !time) {
      zui::messageBox(this, zui::loadString(IDS_NO_SIMILAR_PERIOD), {}, MB_OK | MB_ICONERROR);
      return false;
    }
    const QDate start = date.addDays(-kPeriodDays);
    begin = CopyOf(time);
    end = CopyOf(time);
    Check(begin->Init(start.year(), start.month(), start.day(), 0, 0));
    Check(end->InitRelativ(CComBSTR(u"ZULET")));
  }
  Check(vorlage->putref_m_SuchzeitVon(begin));
  Check(vorlage->putref_m_SuchzeitBis(end));
  if (m_kind == 0) {
    Check(vorlage->put_m_Suchbegriff(CComBSTR(u"")));
  } else if (own) {
    CComBSTR term;
    Check(own->get_m_Suchbegriff(&term));
    Check(vorlage->put_m_Suchbegriff(term));
  }
  return true;
}

void CSimilarDocumentsDlg::DoSimilarSearch(IZavTreffer* given) {
  IZavTreffer* hit = given;
  if (!hit) {
    if (m_searched) return;
    hit = m_hit.get();
  }
  if (!hit || m_restartAfterCancel) return; // the cancelled search's end starts the next one
  if (hit == m_hit.get()) {
    if (m_searched) return;
    m_searched = true;
  }
  if (!m_services.runWorker && !m_services.recherche) return; // no program around the window
  try {
    if (!m_recherche && m_services.recherche) m_recherche = m_services.recherche(m_product);
    if (!m_recherche) return;
    m_kind = UseTextSimilarity(hit) ? 0 : 1;
    CComPtr<IZavSuchvorlageCross>& stored = m_templates[m_kind];
    if (stored) {
      if (SourceCount(stored) == 0 || m_searchMode == 2) PutPressSource(stored, hit);
    } else {
      CComPtr<IZavSuchvorlageCross> made;
      Check(m_recherche->MakeSuchvorlage(&made));
      if (!made || !PrepareSimilarTemplate(made, hit)) {
        m_searched = false;
        return;
      }
      stored = made;
    }
  } catch (const _com_error& error) {
    m_searched = false;
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
    return;
  }
  m_shown.Release();
  m_ready = false;
  m_done = false;
  m_titles.clear();
  m_pictures.clear();
  m_pictureHits.clear();
  m_searching = true;
  const WPARAM generation = ++m_generation;
  const HWND self = zui::windowId(this);
  const VorschauType preview = m_services.previewType ? m_services.previewType() : TrefferUmgebung;
  m_run = std::make_shared<CSearchRun>();
  auto work = [recherche = m_recherche, vorlage = m_templates[m_kind], hit = CComPtr<IZavTreffer>(hit),
               suche = m_suche, text = CString(m_text.toStdU16String()), kind = m_kind,
               attachment = m_attachment, preview, self, generation, run = m_run] {
    SimilarAnswer answer;
    try {
      CComPtr<IZavSuche> found;
      if (kind == 0) {
        const CComBSTR source(text.IsEmpty() ? GetTrefferPlainText(hit) : text);
        const CSearchRun::Scope recorded(*run);
        Check(recherche->DoSucheSimilar(hit, source, vorlage, preview, 1, &found));
      } else {
        if (!suche) Check(E_POINTER);
        // The hosts count a hit's pictures from 1, the search from 0: the
        // first picture, the one the kind was chosen by, is number 0 there.
        Check(suche->DoSucheImage(hit, std::max<LONG>(0, attachment - 1), vorlage, 1, &found));
      }
      answer.result = found;
      ReadShownResult(answer, hit, kind);
    } catch (const _com_error& error) {
      answer.hr = error.Error();
    }
    zui::postAppMessage(self, WM_SIMILAR_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<SimilarAnswer>>(std::move(answer)));
  };
  m_startFailed = false;
  Refresh(false, false);
  // The search and its thumbnails are server calls: never on this thread. A
  // worker that does not start leaves the hit to be searched again (a click
  // on the area, the tab shown again or the next hit).
  if (m_services.runWorker && m_services.runWorker(std::move(work))) return;
  ++m_generation;
  m_searching = false;
  m_searched = false;
  m_startFailed = true;
  AppServices().TimestampLog(QStringLiteral("Similar documents: no worker started, the search waits for a retry"));
  Refresh(false, false);
}

LRESULT CSimilarDocumentsDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_SIMILAR_DONE) {
    SimilarAnswer* answer = message.payloadAs<SimilarAnswer>();
    if (m_restartAfterCancel && message.wParam == m_cancelledGeneration) {
      // The cancelled search is over: its answer is dropped.
      m_cancelledSearchOver = true;
      RestartAfterCancel();
      return 1;
    }
    if (!answer || message.wParam != m_generation) return 1; // an earlier hit's
    m_searching = false;
    m_done = true;
    m_shown = std::move(answer->result);
    m_titles.clear();
    for (const CString& raw : answer->titles) {
      CTripString title;
      title.Parse(raw, nullptr);
      m_titles.push_back(QString::fromStdU16String(title.ToPlainText(0).str()));
    }
    m_pictures = std::move(answer->pictures);
    m_pictureHits = std::move(answer->pictureHits);
    m_watched = answer->watched;
    if (m_shown) m_ready = true;
    // The trace names the window, as both kinds may show at once.
    const QString window = m_vicinity ? QStringLiteral("Nearby") : QStringLiteral("Similar");
    if (m_kind == 1 && !m_pictures.empty())
      AppServices().TimestampLog(QStringLiteral("%1 documents grid %2 pictures").arg(window).arg(m_pictures.size()));
    else
      AppServices().TimestampLog(QStringLiteral("%1 documents list %2 titles").arg(window).arg(m_titles.size()));
    // A failure the server gave reaches the user through the connection's event; the area says nothing was found.
    Refresh(false, true);
    return 1;
  }
  if (message.message == WM_SIMILAR_CANCEL_DONE) {
    m_cancelInFlight = false;
    RestartAfterCancel();
    return 1;
  }
  if (message.message == WM_SIMILAR_WATCHTHIS_DONE) {
    WatchThisAnswer* answer = message.payloadAs<WatchThisAnswer>();
    if (!answer || message.wParam != m_watchGeneration) return 1;
    m_watchBusy = false;
    m_watched = answer->watched;
    Refresh(false, m_done);
    return 1;
  }
  return 0;
}

// The current hit's search starts once the cancelled one has ended and the
// server has the cancel.
void CSimilarDocumentsDlg::RestartAfterCancel() {
  if (!m_restartAfterCancel || m_cancelInFlight || !m_cancelledSearchOver) return;
  m_restartAfterCancel = false;
  m_searching = false;
  m_searched = false;
  if (m_hit && m_active) DoSimilarSearch(m_hit.get());
  Refresh(false, false);
}

// ----- WatchThis and the settings -----

void CSimilarDocumentsDlg::OnWatchThis() {
  if (!m_hit || !m_suche || m_watchBusy || !m_services.runWorker) return;
  CComPtr<IZavRecherche> recherche;
  if (FAILED(m_suche->get_m_Recherche(&recherche)) || !recherche) return;
  // The template of the kind the hit was searched by: asking the hit again
  // could mean a server call on this thread.
  const CComPtr<IZavSuchvorlageCross> vorlage = m_templates[m_kind & 1];
  const WPARAM generation = ++m_watchGeneration;
  const HWND self = zui::windowId(this);
  m_watchBusy = true;
  UpdateButtons();
  auto work = [recherche, vorlage, hit = m_hit, watched = m_watched, self, generation] {
    WatchThisAnswer answer;
    try {
      if (watched) {
        LONG count = 0;
        Check(recherche->get_m_NrOfWatchThis(&count));
        CComBSTR key;
        Check(hit->get_m_MeldungsKey(&key));
        if (count > 0) Check(recherche->DeleteWatchThis(key));
      } else {
        LONG index = 0;
        Check(hit->get_m_IndexSuche(&index));
        Check(recherche->SaveWatchThis(index, vorlage));
      }
      answer.watched = IsWatched(hit);
    } catch (const _com_error& error) {
      answer.hr = error.Error();
      answer.watched = watched;
    }
    zui::postAppMessage(self, WM_SIMILAR_WATCHTHIS_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<WatchThisAnswer>>(std::move(answer)));
  };
  if (m_services.runWorker(std::move(work))) return;
  // No worker: nothing was sent, the button offers the call again.
  m_watchBusy = false;
  UpdateButtons();
}

void CSimilarDocumentsDlg::OnChange() {
  if (!m_services.editTemplate) return;
  try {
    CComPtr<IZavRecherche> held;
    if (m_shown) Check(m_shown->get_m_Recherche(&held));
    CComQIPtr<IZavRechercheCross> recherche(held.get());
    if (recherche) m_recherche = recherche.get();
    if (!m_recherche && m_services.recherche) m_recherche = m_services.recherche(m_product);
    if (!m_recherche) return;
    CComPtr<IZavSuchvorlageCross> made;
    Check(m_recherche->MakeSuchvorlage(&made));
    if (!made || !PrepareSimilarTemplate(made, nullptr)) return;
    m_services.editTemplate(m_recherche, made, this);
    // Whatever the dialog answered, its template is the one searched from now on.
    m_templates[m_kind & 1] = made;
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
    return;
  }
  m_searched = false;
  DoSimilarSearch(m_hit.get());
}

// ----- what the window shows -----

QString CSimilarDocumentsDlg::StatusText() const {
  if (!m_hit) return zui::loadString(IDS_OPEN_A_HIT);
  // A search that found nothing says so: "open a hit" would tell a user with a hit open the wrong thing.
  if (m_startFailed) return zui::loadString(IDS_NOT_STARTED);
  if (m_done && !m_searching) return zui::loadString(IDS_NONE_FOUND);
  return zui::loadString(m_vicinity ? IDS_VICINITY_LOADING : IDS_SEARCHING);
}

QString CSimilarDocumentsDlg::WatchThisText() const {
  return m_ready && !m_titles.empty() ? zui::loadString(IDS_WATCHTHIS) : zui::loadString(IDS_WATCHTHIS_WITHOUT_HIT);
}

void CSimilarDocumentsDlg::UpdateButtons() {
  m_watchThis->setText(WatchThisText());
  m_watchThis->setIcon(m_watched ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
  // Only what does something is offered.
  m_watchThis->setEnabled(m_hit && m_suche && !m_watchBusy && m_services.runWorker &&
                          (m_watched || (m_ready && !m_titles.empty())));
  m_change->setEnabled(m_services.editTemplate && m_suche);
}

void CSimilarDocumentsDlg::Refresh(bool force, bool done) {
  if (done) m_done = true;
  UpdateButtons();
  if (!isVisible() && !force) return;
  m_list->update();
  update();
}

int CSimilarDocumentsDlg::TitleRowHeight() const {
  QFont bold = m_list->font();
  bold.setBold(true);
  return std::max(kIconSize, QFontMetrics(bold, m_list).height() + 10);
}

std::vector<QRect> CSimilarDocumentsDlg::TitleRows(const QRect& inner, int rowHeight, std::size_t titles) {
  std::vector<QRect> rows;
  if (rowHeight < 1) return rows;
  for (int top = inner.top(); rows.size() < titles && top + rowHeight <= inner.top() + inner.height(); top += rowHeight)
    rows.emplace_back(inner.left(), top, inner.width(), rowHeight);
  return rows;
}

std::vector<QRect> CSimilarDocumentsDlg::PictureTiles(const QRect& inner, std::size_t pictures) {
  std::vector<QRect> tiles;
  const int side = std::max(kSmallestTile, std::min(inner.width() / 6, inner.height() / 2));
  const int columns = inner.width() / side;
  if (columns < 1 || inner.height() < side) return tiles;
  for (int top = inner.top(); top + side <= inner.top() + inner.height() && tiles.size() < pictures; top += side)
    for (int column = 0; column < columns && tiles.size() < pictures; ++column)
      tiles.emplace_back(inner.left() + column * side, top, side, side);
  return tiles;
}
