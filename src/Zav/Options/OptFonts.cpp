/*
 * Edits a screen and a printer font for each listed element, with one set of face, size and style
 * controls for both lists. m_printerActive and the list's current row select the element;
 * ShowElement copies it into the controls, and ReadBack copies a change back and refreshes the
 * sample. m_showing is set while code changes rows or controls, so that their signals are not
 * taken for user input. Edits sit in m_screen and m_printer until Write. Values are read and
 * written through the functions of a Variant, so the same controls can serve another set of fonts.
 */
#include "Options/OptFonts.h"

#include "FrameSupport/DisplayFonts.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Fonts = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Fonts = 27290;
constexpr UINT kSampleText = S_Fonts + 20, kNoFont = S_Fonts + 21;
constexpr int kOptSameFonts = 19;
constexpr int kFixedWidthFont = 2, kRichTextFont = 1;
// A font of another size, such as 15 points, leaves the size box without a selection; ReadBack
// then keeps the old height.
constexpr int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20};
// The order gives the rows of both lists: row 0 is font 5. InitDialog and Load follow the same
// order, so a list row is also the index into m_screen and m_printer.
const struct {
  UINT nameId;
  int fontId;
} kElements_Fonts[] = {{S_Fonts + 10, 5}, {S_Fonts + 11, 3}, {S_Fonts + 12, 4}, {S_Fonts + 13, 6}, {S_Fonts + 14, 7},
                       {S_Fonts + 15, 1}, {S_Fonts + 16, 2}, {S_Fonts + 17, 8}, {S_Fonts + 18, 13}};

using F = COptFonts;
const zui::DialogItem kItems_Fonts[] = {
    {ControlKind::Static, F::IDC_SCREEN_LABEL, S_Fonts + 1, 7, 7, 120, 8},
    {ControlKind::ListBox, F::IDC_SCREEN, 0, 7, 17, 120, 90, kTab_Fonts},
    {ControlKind::Static, F::IDC_PRINTER_LABEL, S_Fonts + 2, 134, 7, 120, 8},
    {ControlKind::ListBox, F::IDC_PRINTER, 0, 134, 17, 120, 90, kTab_Fonts},
    {ControlKind::CheckBox, F::IDC_SAME, S_Fonts + 3, 7, 112, 200, 10, kTab_Fonts},
    {ControlKind::Static, F::IDC_FACE_LABEL, S_Fonts + 4, 7, 130, 50, 8},
    {ControlKind::Custom, F::IDC_FACE, 0, 60, 128, 120, 100, kTab_Fonts, "OptionsFontCombo"},
    {ControlKind::Static, F::IDC_SIZE_LABEL, S_Fonts + 5, 7, 148, 50, 8},
    {ControlKind::ComboBox, F::IDC_SIZE, 0, 60, 146, 40, 100, kTab_Fonts},
    {ControlKind::PushButton, F::IDC_BOLD, S_Fonts + 6, 110, 146, 16, 14, kTab_Fonts},
    {ControlKind::PushButton, F::IDC_ITALIC, S_Fonts + 7, 128, 146, 16, 14, kTab_Fonts},
    {ControlKind::PushButton, F::IDC_UNDERLINE, S_Fonts + 8, 146, 146, 16, 14, kTab_Fonts},
    {ControlKind::Static, F::IDC_SAMPLE, 0, 7, 166, 250, 40},
};
const zui::DialogTemplate kTemplate_Fonts{153, 1488, "MS Shell Dlg", 8, 264, 210, kItems_Fonts};

// Registered during static initialisation, so the control name is known before a page is built
// from the template.
const bool kFontComboRegistered = [] {
  zui::registerCustomControl(QStringLiteral("OptionsFontCombo"), [](const zui::DialogItem&, QWidget* parent) -> QWidget* {
    auto* combo = new QFontComboBox(parent);
    combo->setEditable(false);
    return combo;
  });
  return true;
}();
} // namespace

namespace {
// Binds the page to the application's store. The lambdas copy the plain store pointer, so the
// store must outlive the page.
COptFonts::Variant MainFonts(const COptionsContext& context) {
  COptFonts::Variant v;
  for (const auto& e : kElements_Fonts) v.elements.emplace_back(e.nameId, e.fontId);
  v.fixedWidthFont = kFixedWidthFont;
  v.richTextFont = kRichTextFont;
  CParameterStore* store = context.store;
  v.read = [store](int id, bool printer, bool d) { return *store->Get_Font(id, printer, d); };
  v.write = [store](const LOGFONT& font, int id, bool printer) { store->Put_Font(font, id, printer); };
  v.readSame = [store](bool d) { return store->Get_BOOL(kOptSameFonts, d); };
  v.writeSame = [store](int same) { store->Put_BOOL(kOptSameFonts, same); };
  return v;
}
} // namespace

zui::DialogTemplate COptFonts::Template(UINT dialogId, UINT captionId) {
  zui::DialogTemplate dlg = kTemplate_Fonts;
  dlg.id = dialogId;
  dlg.captionId = captionId;
  return dlg;
}

COptFonts::COptFonts(const COptionsContext& context) : COptFonts(context, kTemplate_Fonts, MainFonts(context)) {}

COptFonts::COptFonts(const COptionsContext& context, const zui::DialogTemplate& dlg, Variant variant)
    : COptionPageBase(context, dlg), m_variant(std::move(variant)) {
  (void)kFontComboRegistered;
  QGridLayout* grid = MainGrid();
  grid->addWidget(Item(IDC_SCREEN_LABEL), 0, 0);
  grid->addWidget(Item(IDC_PRINTER_LABEL), 0, 1, 1, 2);
  grid->addWidget(Item(IDC_SCREEN), 1, 0);
  grid->addWidget(Item(IDC_PRINTER), 1, 1, 1, 2);
  grid->setColumnStretch(0, 1);
  AddRow(grid, Item(IDC_SAME));
  AddRow(grid, Item(IDC_FACE_LABEL), Item(IDC_FACE));
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(Item(IDC_SIZE));
  for (UINT id : {IDC_BOLD, IDC_ITALIC, IDC_UNDERLINE}) sizeRow->addWidget(Item(id));
  sizeRow->addStretch();
  const int row = grid->rowCount();
  grid->addWidget(Item(IDC_SIZE_LABEL), row, 0);
  grid->addLayout(sizeRow, row, 1, 1, 2);
  auto* sample = Label(IDC_SAMPLE);
  sample->setMinimumHeight(sample->fontMetrics().height() * 3);
  sample->setWordWrap(true);
  AddRow(grid, sample);
  AddStretch();
  Label(IDC_FACE_LABEL)->setBuddy(Item(IDC_FACE));
  Label(IDC_SIZE_LABEL)->setBuddy(Item(IDC_SIZE));
  Label(IDC_SCREEN_LABEL)->setBuddy(Item(IDC_SCREEN));
  Label(IDC_PRINTER_LABEL)->setBuddy(Item(IDC_PRINTER));
  for (int size : kSizes) Combo(IDC_SIZE)->addItem(QString::number(size));
  // Each button is drawn in its own style, bold for IDC_BOLD, by calling the setter named in its
  // row. They are connected by clicked because setChecked in ShowElement does not emit it.
  const struct {
    UINT id;
    void (QFont::*set)(bool);
  } styles[] = {{IDC_BOLD, &QFont::setBold}, {IDC_ITALIC, &QFont::setItalic}, {IDC_UNDERLINE, &QFont::setUnderline}};
  for (const auto& s : styles) {
    QPushButton* button = Button(s.id);
    button->setCheckable(true);
    QFont f = font();
    (f.*s.set)(true);
    button->setFont(f);
    connect(button, &QPushButton::clicked, this, [this] { ReadBack(); });
  }
  // Going back to a list whose row has not changed emits no currentRowChanged, so the focus event
  // makes that list the active one.
  for (QListWidget* list : {ScreenList(), PrinterList()}) list->installEventFilter(this);
  connect(ScreenList(), &QListWidget::currentRowChanged, this, [this] {
    if (!m_showing) Activate(false);
  });
  connect(PrinterList(), &QListWidget::currentRowChanged, this, [this] {
    if (!m_showing) Activate(true);
  });
  // Unlike clicked, this signal and the size box's also come when ShowElement sets the controls;
  // ReadBack returns at once while m_showing is set.
  connect(FaceCombo(), &QFontComboBox::currentFontChanged, this, [this] { ReadBack(); });
  connect(Combo(IDC_SIZE), &QComboBox::currentIndexChanged, this, [this] { ReadBack(); });
  connect(Check(IDC_SAME), &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
}

QListWidget* COptFonts::ScreenList() const { return qobject_cast<QListWidget*>(Item(IDC_SCREEN)); }
QListWidget* COptFonts::PrinterList() const { return qobject_cast<QListWidget*>(Item(IDC_PRINTER)); }
QFontComboBox* COptFonts::FaceCombo() const { return qobject_cast<QFontComboBox*>(Item(IDC_FACE)); }

bool COptFonts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ScreenList()) Activate(false);
    if (watched == PrinterList()) Activate(true);
  }
  return COptionPageBase::eventFilter(watched, event);
}

void COptFonts::InitDialog() {
  for (QListWidget* list : {ScreenList(), PrinterList()}) {
    list->clear();
    for (const auto& e : m_variant.elements) list->addItem(zui::loadString(e.first));
  }
  // Keeps the row handler from calling Activate yet. The printer list gets no row here; Activate
  // gives it row 0 when it is first used.
  m_showing = true;
  ScreenList()->setCurrentRow(0);
  m_showing = false;
}

void COptFonts::SelectElement(bool printer, int index) {
  QListWidget* list = printer ? PrinterList() : ScreenList();
  m_showing = true;
  list->setCurrentRow(index);
  m_showing = false;
  Activate(printer);
}

void COptFonts::Activate(bool printer) {
  // A disabled printer list is not made active: while the box for the same fonts is checked,
  // printer fonts are not edited.
  if (printer && !PrinterList()->isEnabled()) return;
  m_printerActive = printer;
  QListWidget* list = printer ? PrinterList() : ScreenList();
  if (list->currentRow() < 0 && list->count() > 0) {
    m_showing = true;
    list->setCurrentRow(0);
    m_showing = false;
  }
  ShowElement();
}

// Null when the list has no row or Load has not run. The pointer goes into a vector that Load
// rebuilds, so it must not be kept across a load.
COptFonts::Element* COptFonts::Current() {
  QListWidget* list = m_printerActive ? PrinterList() : ScreenList();
  std::vector<Element>& elements = m_printerActive ? m_printer : m_screen;
  const int row = list ? list->currentRow() : -1;
  return row >= 0 && row < static_cast<int>(elements.size()) ? &elements[row] : nullptr;
}

void COptFonts::ShowElement() {
  // Setting the controls emits signals that lead to ReadBack, which would write half-updated
  // controls into the element.
  m_showing = true;
  QLabel* sample = Label(IDC_SAMPLE);
  if (Element* e = Current()) {
    QFontComboBox* face = FaceCombo();
    // The filter comes first, as it refills the list of faces and could change the selection made
    // by setCurrentFont.
    face->setFontFilters(e->fontId == m_variant.fixedWidthFont ? QFontComboBox::MonospacedFonts : QFontComboBox::AllFonts);
    face->setCurrentFont(QFont(zui::MapFaceName(QString::fromStdU16String(e->font.FaceName().str()))));
    // ReadBack knows just 400 and 700: a stored 600 shows as bold and becomes 700 with the next
    // edit.
    Button(IDC_BOLD)->setChecked(e->font.lfWeight > 500);
    // The article view shows its screen text neither italic nor underlined.
    const bool plainOnly = !m_printerActive && (e->fontId == m_variant.richTextFont || e->fontId == m_variant.fixedWidthFont);
    // Clears the held font too, so Write stores this element without the two styles once it has
    // been shown.
    if (plainOnly) e->font.lfItalic = e->font.lfUnderline = 0;
    Button(IDC_ITALIC)->setEnabled(!plainOnly);
    Button(IDC_UNDERLINE)->setEnabled(!plainOnly);
    Button(IDC_ITALIC)->setChecked(e->font.lfItalic != 0);
    Button(IDC_UNDERLINE)->setChecked(e->font.lfUnderline != 0);
    Combo(IDC_SIZE)->setCurrentIndex(Combo(IDC_SIZE)->findText(QString::number(FontHeightToPoints(e->font.lfHeight))));
    sample->setFont(zui::toQFont(e->font));
    sample->setText(zui::loadString(kSampleText).arg(face->currentFont().family()));
  } else {
    sample->setFont(font());
    sample->setText(zui::loadString(kNoFont));
  }
  m_showing = false;
}

void COptFonts::ReadBack() {
  if (m_showing) return;
  Element* e = Current();
  if (!e) return;
  e->font.SetFaceName(FaceCombo()->currentFont().family().toStdU16String());
  bool ok = false;
  const int points = Combo(IDC_SIZE)->currentText().toInt(&ok);
  if (ok) e->font.lfHeight = PointsToFontHeight(points);
  e->font.lfItalic = Button(IDC_ITALIC)->isChecked() ? 1 : 0;
  e->font.lfUnderline = Button(IDC_UNDERLINE)->isChecked() ? 1 : 0;
  e->font.lfWeight = Button(IDC_BOLD)->isChecked() ? 700 : 400;
  ShowElement();
}

void COptFonts::Load(bool d) {
  m_screen.clear();
  m_printer.clear();
  for (const auto& [nameId, fontId] : m_variant.elements) {
    m_screen.push_back({m_variant.read(fontId, false, d), nameId, fontId});
    m_printer.push_back({m_variant.read(fontId, true, d), nameId, fontId});
  }
  m_same = m_variant.readSame(d);
}

void COptFonts::ToControls() {
  SetCheck(Check(IDC_SAME), m_same);
  ShowElement();
}

// Font edits are in m_screen and m_printer already, put there by ReadBack at each change, so the
// box is what remains to be read.
void COptFonts::FromControls() { m_same = GetCheck(Check(IDC_SAME)); }

void COptFonts::UpdateEnabling() {
  const bool same = Check(IDC_SAME)->isChecked();
  PrinterList()->setEnabled(!same);
  Label(IDC_PRINTER_LABEL)->setEnabled(!same);
  // Checking the box while a printer font is being edited moves the controls to the screen list;
  // otherwise they would go on changing a font of the disabled list.
  if (same && m_printerActive) {
    Activate(false);
    if (PrinterList()->hasFocus()) ScreenList()->setFocus();
  }
}

bool COptFonts::Write() {
  for (const Element& e : m_screen) m_variant.write(e.font, e.fontId, false);
  // Printer fonts are stored even when the box is checked, so the user's separate choice is there
  // again once it is cleared.
  for (const Element& e : m_printer) m_variant.write(e.font, e.fontId, true);
  m_variant.writeSame(m_same);
  return true;
}
