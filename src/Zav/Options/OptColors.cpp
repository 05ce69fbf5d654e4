/*
 * Lets the user pick eight row colours and shows the outcome in sample labels before anything is
 * stored. Load copies the colours and the custom palette from the store, Pick replaces one colour
 * through the chooser, and ToControls repaints the samples. Write puts the held values back. The
 * eight colours live in m_colours by slot, and the tables at the top tie each slot to its option
 * number and its button.
 */
#include "Options/OptColors.h"

#include "app/settings/ParameterStore.h"
#include "uikit/Color.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
using zui::ControlKind;
constexpr DWORD kTab_Colors = WS_VISIBLE | WS_TABSTOP;
constexpr UINT S_Colors = 27280;
constexpr UINT kText = S_Colors + 7, kBackground = S_Colors + 8;
using C = COptColors;
// In the order of the held colours.
constexpr int kOptions_Colors[8] = {2, 1, 52, 50, 12, 11, 17, 16};
// Ties a button to its place in kOptions_Colors and m_colours: IDC_ODD_BG has slot 4, which is
// option 12.
struct ButtonOf {
  UINT button;
  int slot;
};
constexpr ButtonOf kButtons_Colors[] = {{C::IDC_SEL_TEXT, 0},      {C::IDC_SEL_BG, 1}, {C::IDC_INACTIVE_TEXT, 2},
                                        {C::IDC_INACTIVE_BG, 3},   {C::IDC_ODD_BG, 4}, {C::IDC_EVEN_BG, 5},
                                        {C::IDC_PRIO34_TEXT, 6},   {C::IDC_PRIO12_TEXT, 7}};

const zui::DialogItem kItems_Colors[] = {
    {ControlKind::Static, C::IDC_SEL, S_Colors + 1, 7, 9, 120, 12},
    {ControlKind::PushButton, C::IDC_SEL_TEXT, kText, 134, 7, 60, 14, kTab_Colors},
    {ControlKind::PushButton, C::IDC_SEL_BG, kBackground, 198, 7, 60, 14, kTab_Colors},
    {ControlKind::Static, C::IDC_INACTIVE, S_Colors + 2, 7, 27, 120, 12},
    {ControlKind::PushButton, C::IDC_INACTIVE_TEXT, kText, 134, 25, 60, 14, kTab_Colors},
    {ControlKind::PushButton, C::IDC_INACTIVE_BG, kBackground, 198, 25, 60, 14, kTab_Colors},
    {ControlKind::Static, C::IDC_ODD, S_Colors + 3, 7, 45, 120, 12},
    {ControlKind::PushButton, C::IDC_ODD_BG, kBackground, 198, 43, 60, 14, kTab_Colors},
    {ControlKind::Static, C::IDC_EVEN, S_Colors + 4, 7, 63, 120, 12},
    {ControlKind::PushButton, C::IDC_EVEN_BG, kBackground, 198, 61, 60, 14, kTab_Colors},
    {ControlKind::Static, C::IDC_PRIO12, S_Colors + 5, 7, 81, 120, 12},
    {ControlKind::PushButton, C::IDC_PRIO12_TEXT, kText, 134, 79, 60, 14, kTab_Colors},
    {ControlKind::Static, C::IDC_PRIO34, S_Colors + 6, 7, 99, 120, 12},
    {ControlKind::PushButton, C::IDC_PRIO34_TEXT, kText, 134, 97, 60, 14, kTab_Colors},
};
const zui::DialogTemplate kTemplate_Colors{149, 1487, "MS Shell Dlg", 8, 264, 120, kItems_Colors};

int SlotOf(int option) {
  for (int i = 0; i < 8; ++i)
    if (kOptions_Colors[i] == option) return i;
  return -1;
}
} // namespace

std::optional<COLORREF> COptColors::ChooseWithDialog(COLORREF initial, CustomColors& custom, QWidget* parent) {
  // Qt keeps the custom colours for the whole process: the page's go in, the
  // process's come back after, so that no other dialog sees the page's.
  CustomColors saved{};
  // One pass saves the process's colours and puts in the page's. It is done before the dialog
  // exists, so that the dialog opens with the page's colours.
  for (int i = 0; i < 16; ++i) {
    saved[i] = zui::fromQColor(QColorDialog::customColor(i));
    QColorDialog::setCustomColor(i, zui::toQColor(custom[i]));
  }
  QColorDialog dialog(zui::toQColor(initial), parent);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // Runs before the cancel test: custom colours the user defined are kept for the page, and the
  // process gets its own back, even when no colour was chosen.
  for (int i = 0; i < 16; ++i) {
    custom[i] = zui::fromQColor(QColorDialog::customColor(i));
    QColorDialog::setCustomColor(i, zui::toQColor(saved[i]));
  }
  if (!chosen) return std::nullopt;
  return zui::fromQColor(dialog.selectedColor());
}

COptColors::COptColors(const COptionsContext& context, Chooser chooser)
    : COptionPageBase(context, kTemplate_Colors), m_chooser(std::move(chooser)) {
  QGridLayout* grid = MainGrid();
  // A 0 marks a cell without a button, as the odd and even lines have no text colour of their own
  // here and the priorities no background.
  const struct {
    UINT sample, text, background;
  } rows[] = {{IDC_SEL, IDC_SEL_TEXT, IDC_SEL_BG},   {IDC_INACTIVE, IDC_INACTIVE_TEXT, IDC_INACTIVE_BG},
              {IDC_ODD, 0, IDC_ODD_BG},              {IDC_EVEN, 0, IDC_EVEN_BG},
              {IDC_PRIO12, IDC_PRIO12_TEXT, 0},      {IDC_PRIO34, IDC_PRIO34_TEXT, 0}};
  grid->setColumnStretch(1, 0);
  grid->setColumnStretch(0, 1);
  for (const auto& row : rows) {
    const int line = grid->rowCount();
    auto* sample = Label(row.sample);
    // A label does not paint its Window colour unless it fills its background, and ToControls
    // shows the background colours that way.
    sample->setAutoFillBackground(true);
    sample->setMargin(3);
    grid->addWidget(sample, line, 0);
    if (row.text) grid->addWidget(Item(row.text), line, 1);
    if (row.background) grid->addWidget(Item(row.background), line, 2);
  }
  AddStretch();
  for (const ButtonOf& b : kButtons_Colors)
    connect(Button(b.button), &QPushButton::clicked, this, [this, button = b.button] { Pick(button); });
}

COLORREF COptColors::Colour(int option) const {
  // An option that is not on this page gives 0, the same value as black.
  const int slot = SlotOf(option);
  return slot >= 0 ? m_colours[slot] : 0;
}

std::pair<COLORREF, COLORREF> COptColors::SampleColours(UINT sample) const {
  const QPalette p = Label(sample)->palette();
  return {zui::fromQColor(p.color(QPalette::WindowText)), zui::fromQColor(p.color(QPalette::Window))};
}

void COptColors::Load(bool d) {
  for (int i = 0; i < 16; ++i) m_custom[i] = Store().Get_CustomColor(i, d);
  for (int i = 0; i < 8; ++i) m_colours[i] = Store().Get_Color(kOptions_Colors[i], d);
  // Read for the odd and even samples alone; Write does not store it.
  m_fore = Store().Get_Color(0, d);
}

void COptColors::ToControls() {
  auto paint = [this](UINT sample, COLORREF text, COLORREF background) {
    QLabel* label = Label(sample);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, zui::toQColor(text));
    p.setColor(QPalette::Window, zui::toQColor(background));
    label->setPalette(p);
    label->update();
  };
  paint(IDC_SEL, m_colours[0], m_colours[1]);
  paint(IDC_INACTIVE, m_colours[2], m_colours[3]);
  paint(IDC_ODD, m_fore, m_colours[4]);
  paint(IDC_EVEN, m_fore, m_colours[5]);
  // The background of even lines, slot 5, is also painted under both priority samples, so one pick
  // can change three labels. That is why Pick repaints them all.
  paint(IDC_PRIO34, m_colours[6], m_colours[5]);
  paint(IDC_PRIO12, m_colours[7], m_colours[5]);
}

void COptColors::Pick(UINT button) {
  for (const ButtonOf& b : kButtons_Colors) {
    if (b.button != button) continue;
    // A cancelled chooser leaves the colour as it was, but it has m_custom by reference, so new
    // custom colours may remain and go to the store with Write.
    if (const std::optional<COLORREF> chosen = m_chooser(m_colours[b.slot], m_custom, this)) m_colours[b.slot] = *chosen;
    ToControls();
    return;
  }
}

bool COptColors::Write() {
  for (int i = 0; i < 16; ++i) Store().Put_CustomColor(i, m_custom[i]);
  for (int i = 0; i < 8; ++i) Store().Put_Color(kOptions_Colors[i], m_colours[i]);
  return true;
}
