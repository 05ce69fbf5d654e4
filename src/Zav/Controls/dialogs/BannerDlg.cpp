#include "Controls/dialogs/BannerDlg.h"

#include "Controls/common/ControlServices.h"
#include "Controls/common/Hyperlink.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

CBannerDlg::CBannerDlg(IBannerSource& source, QWidget* parent, bool) : QDialog(parent), m_source(source) {
  setMouseTracking(true);
  m_autoClose = new QCheckBox(zui::loadString(IDS_AUTO_CLOSE), this); // owned by the pane
  m_ok = new QPushButton(QStringLiteral("&OK"), this);                 // owned by the pane
  m_ok->setDefault(true);
  m_buttonStripHeight = std::max(m_autoClose->sizeHint().height() + 10, m_ok->sizeHint().height());
  connect(m_autoClose, &QCheckBox::clicked, this,
          [](bool checked) { ControlServices().PutDWORD(kOptionAutomaticBannerClose, checked ? 1 : 0); });
  connect(m_ok, &QPushButton::clicked, this, &CBannerDlg::Close);
  try {
    m_link = m_source.Url().trimmed();
  } catch (...) {
    m_link.clear();
  }
  // Initialisation: the buttons only for a signed-in user.
  const bool signedIn = m_source.IsSignedIn();
  m_autoClose->setChecked(ControlServices().GetDWORD(kOptionAutomaticBannerClose) != 0);
  ShowButtons(signedIn);
}

void CBannerDlg::ShowButtons(bool show) {
  m_buttonsHidden = !show;
  for (QWidget* w : {static_cast<QWidget*>(m_autoClose), static_cast<QWidget*>(m_ok)}) {
    w->setVisible(show);
    w->setEnabled(show);
  }
  FitToPicture();
}

bool CBannerDlg::Reload(long customer) {
  m_textLines.clear();
  try {
    QImage picture = m_source.Picture(customer);
    m_picture = std::move(picture);
    m_link = m_source.Url().trimmed();
    ShowButtons(false);
    show();
    const QString text = m_source.Text();
    if (!text.isEmpty()) m_textLines.push_back(text);
  } catch (...) {
    // The banner keeps the picture it had.
  }
  FitToPicture();
  update();
  return !m_picture.isNull();
}

QSize CBannerDlg::PictureSize() const {
  return m_picture.isNull() ? QSize(500, 300) : QSize(m_picture.width() + 2, m_picture.height() + 2);
}

void CBannerDlg::FitToPicture() {
  const QSize picture = PictureSize();
  const int strip = m_buttonsHidden ? 0 : m_buttonStripHeight;
  resize(picture.width(), picture.height() + strip);
  if (m_savedPlacement.isNull()) {
    // At the first layout: centred on the monitor of the main window, the
    // primary screen without one.
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
    m_savedPlacement = geometry();
  }
  Layout();
}

void CBannerDlg::Layout() {
  const int strip = m_buttonsHidden ? 0 : m_buttonStripHeight;
  m_pictureArea = QRect(0, 0, width(), std::max(0, height() - strip));
  if (!m_buttonsHidden) {
    const QSize ok = m_ok->sizeHint();
    const int okX = (width() - ok.width()) / 2;
    m_ok->setGeometry(okX, height() - ok.height() - 2, ok.width(), ok.height());
    const QSize box = m_autoClose->sizeHint();
    m_autoClose->setGeometry(okX + ok.width() + 40, height() - (strip + box.height()) / 2 - 2, box.width(), box.height());
  }
}

void CBannerDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void CBannerDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Layout();
}

void CBannerDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (!m_picture.isNull()) {
    // The picture is drawn opaque, stretched over the picture area.
    m_pictureRect = m_pictureArea.isEmpty() ? QRect(QPoint(0, 0), m_picture.size()) : m_pictureArea;
    painter.drawImage(m_pictureRect, m_picture);
  } else {
    m_pictureRect = QRect();
  }
  QFont courier(QStringLiteral("Courier New"));
  courier.setPixelSize(12);
  courier.setWeight(QFont::Normal);
  painter.setFont(courier);
  const QFontMetrics fm(courier);
  int y = 0;
  for (const QString& line : m_textLines) {
    painter.drawText(QPoint(0, y + fm.ascent()), line);
    y += fm.height();
  }
}

void CBannerDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_pictureRect.contains(event->position().toPoint())) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
  QDialog::mouseMoveEvent(event);
}

void CBannerDlg::mouseReleaseEvent(QMouseEvent* event) {
  QDialog::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && m_pictureRect.contains(event->position().toPoint()) && !m_link.isEmpty())
    OpenHyperlink(m_link, SW_SHOW);
}

void CBannerDlg::keyReleaseEvent(QKeyEvent* event) {
  QDialog::keyReleaseEvent(event);
  Close();
}

void CBannerDlg::Close() { hide(); }
