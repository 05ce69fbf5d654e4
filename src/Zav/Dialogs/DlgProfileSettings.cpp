/*
 * Lets the user choose five layout settings, each through a combo box with a small painted picture
 * of the result beside it. The row number ties everything together: it selects the entry in
 * kRowSpecs, the widgets in m_rows and, through Field, the value in the caller's profile. A change
 * in a combo box runs ShowPictures, which copies the choice into the row and repaints. The profile
 * is written only in accept, so cancelling leaves it unchanged, and it must outlive the dialog
 * because only a reference is held.
 */
#include "Dialogs/DlgProfileSettings.h"

#include "Controls/common/ControlServices.h"
#include "uikit/DialogTemplate.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT S_Profile = 19140; // caption, then the groups, the entries and the note
constexpr int kPictureWidth = 96, kPictureHeight = 64;

// Entries and pictures run in parallel: the position in the combo box is the value stored in the
// profile and also the index of the picture. Adding or reordering an entry therefore changes both
// the picture list and the meaning of stored values.
struct RowSpec {
  UINT combo;
  UINT group;
  std::initializer_list<UINT> entries;
  std::initializer_list<UINT> pictures; // bitmap by value
};
// The rows must stay in the order that Field expects. Picture numbers need not ascend: for the
// layout row a stored 1 picks the second entry and with it picture 872.
const RowSpec kRowSpecs[CDlgProfileSettings::kRows] = {
    {CDlgProfileSettings::IDC_CAPTIONS, S_Profile + 1, {S_Profile + 10, S_Profile + 11}, {866, 867}},
    {CDlgProfileSettings::IDC_LAYOUT, S_Profile + 2, {S_Profile + 12, S_Profile + 13, S_Profile + 14, S_Profile + 15},
     {875, 872, 874, 873}},
    {CDlgProfileSettings::IDC_SHARED_BUTTONS, S_Profile + 3, {S_Profile + 16, S_Profile + 17}, {869, 868}},
    {CDlgProfileSettings::IDC_LIST_TOOLBAR, S_Profile + 4, {S_Profile + 18, S_Profile + 19}, {870, 871}},
    {CDlgProfileSettings::IDC_STATUS_BAR, S_Profile + 5, {S_Profile + 20, S_Profile + 21}, {864, 865}},
};

// A window in miniature: frame, caption bar, and what the picture is about.
void DrawFrame(QPainter& p, const QRect& r) {
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(250, 250, 250));
  // With a one-pixel pen drawRect covers one pixel more than the given width and height, hence the
  // reduction by one; a frame of 92 by 60 then fills exactly that area.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 7), QColor(40, 90, 170));
}

void DrawPane(QPainter& p, const QRect& r, const QColor& fill, bool caption) {
  p.setPen(QColor(120, 120, 120));
  p.setBrush(fill);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (caption) p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 4), QColor(150, 170, 200));
}

void DrawButtons(QPainter& p, int x, int y, int count) {
  // Each button is 5 pixels wide with a gap of 2, so four of them starting at x = 5 stand at 5,
  // 12, 19 and 26.
  for (int i = 0; i < count; ++i) p.fillRect(QRect(x + i * 7, y, 5, 5), QColor(200, 140, 40));
}

} // namespace

QPixmap CDlgProfileSettings::DrawPicture(UINT id) {
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  const QRect frame(2, 2, kPictureWidth - 4, kPictureHeight - 4);
  DrawFrame(p, frame);
  // The area inside the miniature window, below its caption bar. A picture of 96 by 64 gives a
  // frame of 92 by 60 at (2, 2) and a client area of 86 by 46 at (5, 13), reaching to x = 90 and y
  // = 58.
  const QRect client(frame.left() + 3, frame.top() + 11, frame.width() - 6, frame.height() - 14);
  const QColor list(225, 235, 250), text(255, 250, 225);
  switch (id) {
    case 864: // status bar shown
    case 865: {
      // The pane is shortened in both pictures, so they differ only in the strip: the pane ends at
      // y = 50 and the strip covers 53 to 58.
      DrawPane(p, QRect(client.left(), client.top(), client.width(), client.height() - 8), list, false);
      if (id == 864) p.fillRect(QRect(client.left(), client.bottom() - 5, client.width(), 6), QColor(170, 170, 170));
      break;
    }
    case 866: // captions visible: a narrow selection pane beside the list and the text
    case 867: {
      // With a client width of 86 a third is 28: the narrow pane covers x = 5 to 31 and the others
      // 34 to 90, leaving a gap of two pixels.
      const int third = client.width() / 3;
      DrawPane(p, QRect(client.left(), client.top(), third - 1, client.height()), QColor(235, 235, 235), id == 866);
      const int half = client.height() / 2;
      DrawPane(p, QRect(client.left() + third + 1, client.top(), client.width() - third - 1, half - 1), list, id == 866);
      DrawPane(p, QRect(client.left() + third + 1, client.top() + half + 1, client.width() - third - 1, half - 1), text,
               id == 866);
      break;
    }
    case 868: // buttons in every toolbar
    case 869: {
      DrawButtons(p, client.left(), client.top(), 4);
      DrawPane(p, QRect(client.left(), client.top() + 8, client.width(), client.height() - 8), list, false);
      // The upper toolbar is the same in both pictures; the one inside the pane has four buttons
      // for 868 and a single one for 869.
      DrawButtons(p, client.left() + 3, client.top() + 12, id == 868 ? 4 : 1);
      break;
    }
    case 870: // one shared toolbar
    case 871: {
      const int half = client.width() / 2;
      if (id == 870) DrawButtons(p, client.left(), client.top(), 5);
      DrawPane(p, QRect(client.left(), client.top() + 8, half - 1, client.height() - 8), list, false);
      DrawPane(p, QRect(client.left() + half + 1, client.top() + 8, half - 1, client.height() - 8), text, false);
      if (id == 871) {
        DrawButtons(p, client.left() + 3, client.top() + 11, 2);
        DrawButtons(p, client.left() + half + 4, client.top() + 11, 2);
      }
      break;
    }
    case 872: { // horizontal: list above the text
      const int half = client.height() / 2;
      DrawPane(p, QRect(client.left(), client.top(), client.width(), half - 1), list, true);
      DrawPane(p, QRect(client.left(), client.top() + half + 1, client.width(), half - 1), text, true);
      break;
    }
    case 873: // maximised: one pane fills the window
      DrawPane(p, client, list, true);
      break;
    case 874: { // vertical, overlapping
      // Each pane takes three fifths of the width, 51 of 86 pixels, and the second starts two
      // fifths in, at x = 39. They share x = 39 to 55, and the text pane lies on top because it is
      // drawn last.
      DrawPane(p, QRect(client.left(), client.top(), client.width() * 3 / 5, client.height()), list, true);
      DrawPane(p, QRect(client.left() + client.width() * 2 / 5, client.top() + 6, client.width() * 3 / 5,
                        client.height() - 6),
               text, true);
      break;
    }
    case 875: // vertical: list beside the text
    // An id without a case of its own gets the side-by-side picture instead of an empty frame.
    default: {
      const int half = client.width() / 2;
      DrawPane(p, QRect(client.left(), client.top(), half - 1, client.height()), list, true);
      DrawPane(p, QRect(client.left() + half + 1, client.top(), half - 1, client.height()), text, true);
      break;
    }
  }
  return pixmap;
}

CDlgProfileSettings::CDlgProfileSettings(CLayoutProfileSettings& profile, QWidget* parent)
    : QDialog(parent), m_profile(profile) {
  setWindowTitle(zui::loadString(S_Profile));
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < kRows; ++i) {
    const RowSpec& spec = kRowSpecs[i];
    auto* group = new QGroupBox(zui::loadString(spec.group), this);
    auto* grid = new QGridLayout(group);
    Row& row = m_rows[static_cast<std::size_t>(i)];
    row.combo = new QComboBox(group);
    row.combo->setObjectName(QString::number(spec.combo));
    for (UINT entry : spec.entries) row.combo->addItem(zui::loadString(entry));
    row.picture = new QLabel(group);
    row.picture->setFixedSize(kPictureWidth, kPictureHeight);
    grid->addWidget(row.combo, 0, 0, Qt::AlignTop);
    // The picture spans two grid rows, which leaves the cell below the combo box free for the note
    // in the first group.
    grid->addWidget(row.picture, 0, 1, 2, 1);
    if (i == 0) {
      auto* note = new QLabel(zui::loadString(S_Profile + 6), group);
      note->setWordWrap(true);
      grid->addWidget(note, 1, 0);
    }
    grid->setColumnStretch(0, 1);
    layout->addWidget(group);
    const LONG value = static_cast<LONG>(*Field(i));
    // A stored value outside the entries becomes -1: a 5 in a row with two entries selects
    // nothing, and accept then leaves that 5 in the profile.
    row.selected = value >= 0 && value < row.combo->count() ? static_cast<int>(value) : -1;
    // Needed for -1 too, since Qt makes the first added entry current by itself. The signal is
    // connected only afterwards, so ShowPictures does not run while later rows have no combo box
    // yet.
    row.combo->setCurrentIndex(row.selected);
    connect(row.combo, &QComboBox::currentIndexChanged, this, [this] { ShowPictures(); });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowContextHelp(this, kHelpContext); });
  // The preset selections were made before the signals were connected, so the first pictures have
  // to be requested here.
  ShowPictures();
}

// Gives a pointer into the caller's profile, through which the constructor reads and accept
// writes. The cases follow the order of kRowSpecs, with the last row handled by the default.
DWORD* CDlgProfileSettings::Field(int row) const {
  switch (row) {
    case 0: return &m_profile.titleStatus;
    case 1: return &m_profile.listTextMode;
    case 2: return &m_profile.toolbarIconMode;
    case 3: return &m_profile.toolbarListTextMode;
    default: return &m_profile.hideStatusBar;
  }
}

// Returns 0 when the row has no selection, which ShowPictures takes as the sign to clear the
// picture.
UINT CDlgProfileSettings::PictureShown(int row) const {
  const int selected = m_rows[static_cast<std::size_t>(row)].selected;
  const auto& pictures = kRowSpecs[row].pictures;
  return selected >= 0 && selected < static_cast<int>(pictures.size()) ? *(pictures.begin() + selected) : 0;
}

void CDlgProfileSettings::ShowPictures() {
  for (int i = 0; i < kRows; ++i) {
    Row& row = m_rows[static_cast<std::size_t>(i)];
    // This is where a choice reaches the row; accept reads selected and not the combo box, so the
    // copy must be made before the picture is looked up.
    row.selected = row.combo->currentIndex();
    const UINT id = PictureShown(i);
    if (id) row.picture->setPixmap(DrawPicture(id));
    else row.picture->clear();
  }
}

void CDlgProfileSettings::accept() {
  // A row whose stored value no entry holds keeps it.
  for (int i = 0; i < kRows; ++i)
    if (m_rows[static_cast<std::size_t>(i)].selected >= 0) *Field(i) = static_cast<DWORD>(m_rows[static_cast<std::size_t>(i)].selected);
  // Comes after the values are stored, so a caller that sees the dialog accepted finds the profile
  // already updated.
  QDialog::accept();
}

bool CDlgProfileSettings::event(QEvent* event) {
  // F1 opens the same help as the Help button. Returning true ends the handling here, while other
  // events go on to QDialog, which needs them for Esc and Enter.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    ShowContextHelp(this, kHelpContext);
    return true;
  }
  return QDialog::event(event);
}
