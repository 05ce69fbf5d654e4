/*
 * Lets the user crop the hit's full picture and choose the size it is wanted in. The constructor
 * starts a worker that fetches the picture, which comes back as a message and goes to SetPicture;
 * until then the two size boxes are independent. After that, typing in one box rewrites the other
 * by the control's aspect ratio, and a new selection writes its own size as long as none has been
 * typed. accept collects crop and size for the owner to read through GetResult.
 */
#include "Export/DamPicEditDlg.h"

#include "Controls/common/ControlMessages.h"
#include "Controls/pictures/DibPainter.h"
#include "Controls/pictures/PicEditCtrl.h"
#include "Export/ExportStrings.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kMaxSize = 32767;

// Runs on the worker. Each failing step gives a null image, which onAppMessage turns into the
// visible failure label.
QImage FullPicture(IZavTreffer* hit) {
  LONG count = 0;
  CComPtr<IZavAnhang> attachment;
  if (!hit || FAILED(hit->get_m_NrOfAttachments(&count)) || count < 1 || FAILED(hit->get_m_Attachment(0, &attachment)) ||
      !attachment)
    return {};
  CComPtr<IPicture> picture;
  if (FAILED(attachment->get_m_ImageTechnicalFetch(CComBSTR(u"VOLLB"), 0, RECT{}, 0, 0, &picture)) || !picture) return {};
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Handle(&handle)) || !handle) return {};
  return ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

} // namespace

// True when either side is below a quarter or above four times its reference. For 1000 x 800,
// widths from 250 to 4000 and heights from 200 to 3200 pass. The quarter is an integer division,
// so a reference of 3 has the lower bound 0.
bool DamSizeWarning(int referenceWidth, int referenceHeight, int width, int height) {
  const bool widthFits = referenceWidth / 4 <= width && width <= 4 * referenceWidth;
  const bool heightFits = referenceHeight / 4 <= height && height <= 4 * referenceHeight;
  return !(widthFits && heightFits);
}

CDAMPicEditDlg::CDAMPicEditDlg(IZavTreffer* hit, const float crop[4], int width, int height, QWidget* parent, Runner run)
    : QDialog(parent) {
  setWindowTitle(zui::loadString(exportstrings::kDamPicCaption));
  for (int i = 0; i < 4; ++i) m_result.crop[i] = crop[i];
  m_result.width = width;
  m_result.height = height;
  m_frame = new QWidget(this);
  m_frame->setMinimumSize(200, 150);
  m_picture = new CPicEditCtrl(this, m_frame);
  m_picture->SetCropPercent(crop[0], crop[1], crop[2], crop[3]);
  m_cropBox = new QCheckBox(zui::loadString(exportstrings::kDamPicCrop), this);
  m_x = new QSpinBox(this);
  m_y = new QSpinBox(this);
  for (QSpinBox* box : {m_x, m_y}) box->setRange(1, kMaxSize);
  // A size not yet chosen (-1) shows as 1, the lowest value of the box, until SetPicture writes
  // the picture's size.
  m_x->setValue(width > 0 ? width : 1);
  m_y->setValue(height > 0 ? height : 1);
  m_warning = new QLabel(zui::loadString(exportstrings::kDamPicWarning), this);
  m_warning->setStyleSheet(u"color: #b00000; font-weight: bold;"_qs);
  m_warning->hide();
  // Named for the whole-program tests, which find the controls by name.
  m_picture->setObjectName(u"DamPicture"_qs);
  m_x->setObjectName(u"DamWidth"_qs);
  m_y->setObjectName(u"DamHeight"_qs);
  m_warning->setObjectName(u"DamSizeWarning"_qs);
  m_failure = new QLabel(zui::loadString(exportstrings::kDamPicNotLoaded), this);
  m_failure->setObjectName(u"DamPictureNotLoaded"_qs);
  m_failure->hide();
  auto* ok = new QPushButton(zui::loadString(exportstrings::kDamPicOk), this);
  auto* cancel = new QPushButton(zui::loadString(exportstrings::kDamCancel), this);
  ok->setDefault(true);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_cropBox);
  bottom->addSpacing(12);
  bottom->addWidget(new QLabel(u"X"_qs, this));
  bottom->addWidget(m_x);
  bottom->addWidget(new QLabel(u"Y"_qs, this));
  bottom->addWidget(m_y);
  bottom->addWidget(m_warning, 1);
  bottom->addWidget(m_failure, 1);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_frame, 1);
  layout->addLayout(bottom);

  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // Connected after the starting values are set, so those do not pass through the handlers.
  connect(m_x, &QSpinBox::valueChanged, this, [this] { OnWidthChanged(); });
  connect(m_y, &QSpinBox::valueChanged, this, [this] { OnHeightChanged(); });
  // clicked comes from the user alone; the setChecked in OnSelectionChanged does not arrive here
  // and so cannot clear the selection just made.
  connect(m_cropBox, &QCheckBox::clicked, this, [this](bool checked) {
    if (!checked) m_picture->ClearSelection();
  });
  resize(640, 520);

  if (!run) run = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"DamPicture"); };
  const WPARAM generation = ++m_generation;
  const HWND target = zui::windowId(this);
  // The worker's own reference, so the hit stays valid even if the dialog closes first.
  CComPtr<IZavTreffer> held(hit);
  // Without a worker, or without a picture from it, the dialog says so:
  // its size boxes then keep no ratio, as there is none.
  if (!run([target, generation, held] {
        zui::postAppMessage(target, WM_DAM_PICTURE, generation, 0,
                            std::make_unique<zui::PayloadOf<QImage>>(FullPicture(held)));
      }))
    m_failure->show();
}

CDAMPicEditDlg::~CDAMPicEditDlg() = default;

LRESULT CDAMPicEditDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_DAM_PICTURE && message.wParam == m_generation) {
    const QImage* picture = message.payloadAs<QImage>();
    if (picture && !picture->isNull()) SetPicture(*picture);
    else m_failure->show();
    return 1;
  }
  if (message.message == WM_COMMAND && message.wParam == ID_PICEDIT_CHANGED) {
    OnSelectionChanged();
    return 1;
  }
  return 0;
}

void CDAMPicEditDlg::SetPicture(const QImage& picture) {
  if (!picture.isNull()) {
    m_picture->SetPicture(std::make_shared<const QImage>(picture));
    m_pictureWidth = picture.width();
    m_pictureHeight = picture.height();
    // A size chosen earlier stays; if either side is unset, both are taken from the picture.
    if (m_result.width == -1 || m_result.height == -1) Write(m_pictureWidth, m_pictureHeight);
    // Large enough for the picture, within the screen's work area, centred there.
    const QSize needed = picture.size() + (size() - m_frame->size());
    QScreen* screen = this->screen();
    if (screen && (width() < needed.width() || height() < needed.height())) {
      const QRect work = screen->availableGeometry();
      const QSize fitted(std::min(needed.width(), work.width()), std::min(needed.height(), work.height()));
      // expandedTo keeps a side that is already large enough from shrinking: a need of 400 x 900
      // gives 640 x 900, then cut to the work area.
      resize(fitted.expandedTo(size()).boundedTo(work.size()));
      move(screen->geometry().left() + (work.width() - width()) / 2,
           screen->geometry().top() + (work.height() - height()) / 2);
    }
  }
  // From here on, a change in a size box counts as typed by the user and is carried over to the
  // other box.
  m_initialised = true;
  FitPicture();
  UpdateWarning();
}

void CDAMPicEditDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitPicture();
}

// Centres the picture control in the frame at the largest scale that keeps its proportions. A
// picture of 800 x 600 in a frame of 400 x 400 uses the smaller factor 0.5 and lies at 0, 50 with
// 400 x 300.
void CDAMPicEditDlg::FitPicture() {
  // Resize events also arrive before a picture is there, and the sizes are divisors below.
  if (m_pictureWidth <= 0 || m_pictureHeight <= 0) return;
  const float scale = std::min(static_cast<float>(m_frame->width()) / static_cast<float>(m_pictureWidth),
                               static_cast<float>(m_frame->height()) / static_cast<float>(m_pictureHeight));
  const int w = static_cast<int>(static_cast<float>(m_pictureWidth) * scale);
  const int h = static_cast<int>(static_cast<float>(m_pictureHeight) * scale);
  m_picture->setGeometry((m_frame->width() - w) / 2, (m_frame->height() - h) / 2, w, h);
}

// Sets both boxes without the change handlers taking it for typing. Without m_writing, each
// setValue would compute the other side again and set m_sizeTyped. The clamp catches computed
// sides that come out as 0 or beyond the range of the box.
void CDAMPicEditDlg::Write(int width, int height) {
  m_writing = true;
  m_x->setValue(std::clamp(width, 1, kMaxSize));
  m_y->setValue(std::clamp(height, 1, kMaxSize));
  m_writing = false;
}

void CDAMPicEditDlg::OnWidthChanged() {
  if (m_initialised && !m_writing) {
    const float ratio = m_picture->GetAspectRatio();
    m_sizeTyped = true;
    // The ratio is width by height: 600 at 1.5 gives 400, and 100 gives 66, cut off. Without a
    // usable ratio the other box stays as it is.
    if (ratio > 0) Write(m_x->value(), static_cast<int>(static_cast<float>(m_x->value()) / ratio));
  }
  UpdateWarning();
}

void CDAMPicEditDlg::OnHeightChanged() {
  if (m_initialised && !m_writing) {
    const float ratio = m_picture->GetAspectRatio();
    m_sizeTyped = true;
    // The reverse of OnWidthChanged: a height of 400 at 1.5 gives a width of 600.
    if (ratio > 0) Write(static_cast<int>(ratio * static_cast<float>(m_y->value())), m_y->value());
  }
  UpdateWarning();
}

void CDAMPicEditDlg::OnSelectionChanged() {
  // A typed size wins: later selections change the crop but no longer the boxes.
  if (!m_sizeTyped) {
    int w = 0, h = 0;
    m_picture->GetCropSize(w, h);
    // An empty selection leaves the sizes and the crop box untouched.
    if (w > 0 && h > 0) {
      m_cropBox->setChecked(true);
      Write(w, h);
    }
  }
  UpdateWarning();
}

void CDAMPicEditDlg::UpdateWarning() {
  int w = -1, h = -1;
  m_picture->GetCropSize(w, h);
  // Without a crop, the whole picture is the reference. Before a picture has loaded there is no
  // reference, and the warning stays hidden.
  if (w <= 0 || h <= 0) w = m_pictureWidth, h = m_pictureHeight;
  const bool warn = m_pictureWidth > 0 && DamSizeWarning(w, h, m_x->value(), m_y->value());
  m_warning->setVisible(warn);
  m_warning->setEnabled(warn);
}

void CDAMPicEditDlg::accept() {
  m_picture->GetCropPercent(m_result.crop[0], m_result.crop[1], m_result.crop[2], m_result.crop[3]);
  // The boxes hold at least 1, so after accept neither side is -1 and DamExportParams sends both
  // when the picture is exported.
  m_result.width = m_x->value();
  m_result.height = m_y->value();
  QDialog::accept();
}

// Resets just this dialog's own result to the whole picture. CDAMExportDlg reads it after an
// accept only, so its earlier crop remains.
void CDAMPicEditDlg::reject() {
  const float whole[4] = {0, 0, 100, 100};
  for (int i = 0; i < 4; ++i) m_result.crop[i] = whole[i];
  QDialog::reject();
}
