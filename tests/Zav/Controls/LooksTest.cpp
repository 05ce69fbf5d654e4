// Every control rendered in the four looks (visual styles on and off, light
// and dark palette), saved as artefacts and checked at sample points.
#include "Controls/dialogs/BalloonHelp.h"
#include "Controls/html/BeyondStatic.h"
#include "Controls/buttons/Buttons.h"
#include "Controls/list/CheckEditDlg.h"
#include "Controls/edits/ColorPickerCB.h"
#include "Controls/edits/EditAutocomplete.h"
#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/buttons/Checkbox.h"
#include "Controls/html/HTMLStatic.h"
#include "Controls/list/ListControl.h"
#include "Controls/pictures/PicEditCtrl.h"
#include "Controls/edits/SmallWidgets.h"
#include "Controls/buttons/StateButtons.h"
#include "Controls/trees/TreeCtrls.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/edits/ZavComboBox.h"
#include "ControlsFixture.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using controlstest::kLooks;

// Strips the alpha byte so an expected colour can be compared with the 0xRRGGBB values sampled
// below. A COLORREF holds red in its low byte, so RGB(255, 220, 0), stored as 0x00DCFF, comes out
// as 0xFFDC00.
QRgb Rgb(COLORREF c) { return zui::toQColor(c).rgb() & 0xFFFFFF; }

// A panel with one of each control at fixed places.
struct Panel : QWidget {
  // The controls are children of the panel, which deletes them, so the raw pointers below own
  // nothing. The tests repeat these coordinates as literal sample points, so moving or resizing a
  // control means changing the matching checks too.
  Panel() {
    resize(480, 330);
    button = new CZavButton(this);
    button->setText(QStringLiteral("Suchen"));
    button->setGeometry(10, 10, 90, 26);
    button->PreSubclassWindow(BS_DEFPUSHBUTTON);
    toggle = new CXButtonXP(this);
    toggle->setText(QStringLiteral("Umschalten"));
    toggle->m_toggle = true;
    toggle->SetChecked(true);
    toggle->setGeometry(110, 10, 100, 26);
    highlighted = new CZavButtonHighlighted(this);
    highlighted->setText(QStringLiteral("Vorlage"));
    highlighted->setGeometry(220, 10, 110, 26);
    expand = new CExpandButton(this);
    expand->setGeometry(340, 10, 40, 14);
    box = new CCheckbox(this, BS_AUTOCHECKBOX | BS_VCENTER);
    box->setText(QStringLiteral("Volltext"));
    box->SetCheck(1);
    box->setGeometry(10, 45, 120, 22);
    checks = new CCheckListCtrl(this);
    checks->setGeometry(10, 75, 140, 80);
    checks->InsertItem(0, QStringLiteral("ZAV"), nullptr, true);
    checks->InsertItem(1, QStringLiteral("DPA"));
    checks->InsertItem(2, QStringLiteral("fest"), nullptr, true);
    // Row 2 gets the same flag as row 0 and is then made uncheckable, so the three rows show three
    // different states.
    checks->SetCheckable(2, false);
    combo = new CZavComboBox(this);
    combo->AddNumberedItem(QStringLiteral("Letzte Suche"), 1, true);
    combo->setGeometry(160, 45, 160, 26);
    tree = new CTristateTreeCtrl(this);
    tree->setGeometry(160, 75, 160, 80);
    root = std::make_unique<CItemData>(QStringLiteral("Politik"), CItemData::kFlagEnabled);
    leaf = std::make_unique<CItemData>(QStringLiteral("Inland"), CItemData::kFlagEnabled);
    HTREEITEM r = tree->InsertItem(QStringLiteral("Politik"), nullptr, root.get());
    tree->InsertItem(QStringLiteral("Inland"), r, leaf.get());
    tree->SetStateImage(r, 9);
    // Comes after both inserts, because expanding acts on the items already in the tree.
    tree->expandAll();
    edit = new CXPEdit(this);
    edit->setText(QStringLiteral("Merkel UND Berlin"));
    edit->setGeometry(330, 45, 140, 24);
    label = new CHTMLStatic(this);
    label->setGeometry(330, 80, 140, 40);
    label->SetHtmlText(QStringLiteral("Ergebnis: <a href=1>speichern</a>"), this);
    crop = new CPicEditCtrl(nullptr, this);
    crop->setGeometry(330, 125, 140, 60);
    // Half the control's size in both directions (70x30 in 140x60), so the proportions match and
    // scaling by two fills it without bars.
    auto picture = std::make_shared<QImage>(70, 30, QImage::Format_RGB32);
    picture->fill(qRgb(90, 140, 200));
    crop->SetPicture(picture);
    crop->SetCropPercent(10, 10, 60, 80);
    list = new CZavListControl(this);
    list->setGeometry(10, 195, 460, 125);
    list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("      Name%tName"), 1, 200, 50, 1, true));
    list->AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("%rAlarm"), 2, 120, 40, 1, false));
    // The list test samples the empty area below exactly three rows, so this count and the factor
    // 3 there belong together. The ids 1 and 2 tie each cell to the column created with the same
    // id.
    for (int i = 0; i < 3; ++i) {
      const int row = list->AddRow();
      list->GetEntry(row)->SetCell(1, std::make_shared<CZavListEntryItem>(1, QStringLiteral("Suchvorlage %1").arg(row)));
      list->GetEntry(row)->SetCell(2, std::make_shared<CZavListEntryItem>(2, QStringLiteral("E-Mail")));
    }
  }
  CZavButton* button;
  CXButtonXP* toggle;
  CZavButtonHighlighted* highlighted;
  CExpandButton* expand;
  CCheckbox* box;
  CCheckListCtrl* checks;
  CZavComboBox* combo;
  CTristateTreeCtrl* tree;
  CXPEdit* edit;
  CHTMLStatic* label;
  CPicEditCtrl* crop;
  CZavListControl* list;
  // The panel owns the item data; the tree is handed only raw pointers to it.
  std::unique_ptr<CItemData> root, leaf;
};

TEST(Looks, EveryControlInEveryLook) {
  std::vector<QImage> shots;
  for (const auto& look : kLooks) {
    // Declared before the panel, so the look is in force while the controls are built and, since
    // locals are destroyed in reverse order, until they are gone.
    controlstest::LookScope scope(look);
    Panel panel;
    panel.show();
    zuitest::pump();
    const QImage image = zuitest::grabWidget(&panel);
    zuitest::saveArtefact(image, QStringLiteral("controls-%1").arg(QLatin1String(look.name)));
    // Kept in the order of kLooks; the comparisons after the loop pick looks by index.
    shots.push_back(image);
    // The list's rows keep their own colours in every look; the empty area is the button face.
    const QPoint listOrigin = panel.list->viewport()->mapTo(&panel, QPoint(0, 0));
    // Taken from row 0, which starts at the top of the viewport. Its last pixel line carries the
    // gap colour, the lines above it the row colour.
    const int rowHeight = panel.list->GetRow(0)->GetRect().Height();
    EXPECT_EQ(zuitest::pixel(image, listOrigin.x() + 150, listOrigin.y() + 2), Rgb(CZavListRow::kRowColor)) << look.name;
    EXPECT_EQ(zuitest::pixel(image, listOrigin.x() + 150, listOrigin.y() + rowHeight - 1), Rgb(CZavListRow::kGapColor))
        << look.name;
    // Five pixels below the third row: with a row height of 20 this would be y = 65. A fourth row
    // would cover the point.
    EXPECT_EQ(zuitest::pixel(image, listOrigin.x() + 150, listOrigin.y() + 3 * rowHeight + 5),
              Rgb(zui::GetSysColor(zui::COLOR_BTNFACE)))
        << look.name;
    // The label: white background, blue link.
    EXPECT_EQ(zuitest::pixel(image, 332, 82), 0xFFFFFFu) << look.name;
    // Glyph edges are blended with the background, so near-blue pixels are counted across the
    // whole label instead of testing one point.
    EXPECT_GT(controlstest::CountColour(image.copy(330, 80, 140, 40), qRgb(0, 0, 255), 60), 5) << look.name;
    // The picture fills the crop control.
    EXPECT_EQ(zuitest::pixel(image, 466, 182), qRgb(90, 140, 200) & 0xFFFFFF) << look.name;
    // The edit's text is drawn in the palette's text colour.
    EXPECT_GT(controlstest::CountColour(image.copy(330, 45, 140, 24), zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOWTEXT)).rgb(), 60), 5)
        << look.name;
    // A themed button face need not be one flat palette colour, so only unthemed looks are
    // sampled. The point lies 10 pixels right of and 4 below the button's corner, inside the
    // border and above the caption.
    if (!look.themed) {
      // Classic buttons are filled with the palette's button face.
      EXPECT_EQ(zuitest::pixel(image, 20, 14), Rgb(zui::GetSysColor(zui::COLOR_BTNFACE))) << look.name;
    }
  }
  // Each look paints the buttons differently.
  EXPECT_NE(shots[0].copy(10, 10, 90, 26), shots[1].copy(10, 10, 90, 26));
  // Images compare by content, so a single differing pixel is enough. Look 0 is the reference in
  // both comparisons.
  EXPECT_NE(shots[0].copy(10, 10, 90, 26), shots[2].copy(10, 10, 90, 26));
}

// The controls of the second part on one panel: check-edit row, colour
// picker, blinking static, the recipient field with its drop-down open, and
// a balloon beside it.
struct SecondPanel : QWidget {
  SecondPanel() {
    resize(480, 260);
    checkEdit = new CCheckEditDlg(this, CCheckEditDlg::kRightCheck | CCheckEditDlg::kEditHighlight, nullptr);
    // Only moved, not resized: the row keeps its own size, and the test works out its far corner
    // from width() and height().
    checkEdit->move(10, 10);
    checkEdit->SetText(QStringLiteral("anna@example.de"), false);
    checkEdit->SetCheck(true);
    picker = new CColorPickerCB(this);
    picker->setGeometry(10, 80, 150, 24);
    picker->AddColor(QStringLiteral("Blau"), RGB(0, 0, 255));
    picker->SelectColor(RGB(0, 0, 255));
    beyond = new CBeyondStatic(this);
    beyond->setText(QStringLiteral("3 neue Alarme"));
    beyond->SetBkColor(RGB(255, 220, 0));
    beyond->SetTextColor(RGB(0, 0, 0));
    beyond->setGeometry(170, 80, 120, 24);
    // Filled before the drop-down is created and held as a member, because CreateDropDown receives
    // a pointer to this vector.
    recipients = {[] {
                    CRecipientUserData r;
                    r.m_displayBenutzername = QStringLiteral("Anna Meier");
                    r.m_vorname = QStringLiteral("Anna");
                    r.m_nachname = QStringLiteral("Meier");
                    r.m_email = QStringLiteral("anna@example.de");
                    r.m_userShortcut = QStringLiteral("AM");
                    return r;
                  }()};
    edit = new CEditAutocomplete(this);
    edit->setGeometry(10, 120, 300, 24);
    edit->CreateDropDown(this, 200, false, &recipients, 100);
    // "ann" begins the e-mail address in the single record, giving the search something to list.
    // The test then expects the drop-down to be visible once the panel is shown.
    edit->Search(QStringLiteral("ann"));
  }
  CCheckEditDlg* checkEdit;
  CColorPickerCB* picker;
  CBeyondStatic* beyond;
  CEditAutocomplete* edit;
  std::vector<CRecipientUserData> recipients;
};

TEST(Looks, SecondPartControlsInEveryLook) {
  for (const auto& look : kLooks) {
    controlstest::LookScope scope(look);
    SecondPanel panel;
    panel.show();
    zuitest::pump();
    const QImage image = zuitest::grabWidget(&panel);
    zuitest::saveArtefact(image, QStringLiteral("controls2-%1").arg(QLatin1String(look.name)));
    // The check-edit row keeps its own background and highlight in every look.
    EXPECT_EQ(zuitest::pixel(image, 10 + panel.checkEdit->width() - 1, 10 + panel.checkEdit->height() - 1),
              Rgb(CCheckEditDlg::kBackground))
        << look.name;
    // The edit's geometry is relative to the check-edit row, so the row's own position (10, 10) is
    // added to get panel coordinates.
    const QPoint editCentre = panel.checkEdit->Edit()->geometry().center() + QPoint(10, 10);
    // The strip is 60x6, or 360 pixels, around the centre of the edit. Text crosses it, so more
    // than 20 pixels near the highlight colour suffice.
    EXPECT_GT(controlstest::CountColour(image.copy(editCentre.x() - 30, editCentre.y() - 3, 60, 6), qRgb(180, 200, 150), 8), 20)
        << look.name;
    EXPECT_EQ(zuitest::pixel(image, 172, 82), 0xFFDC00u) << look.name;
    // The colour sample is a solid fill, so unlike the text checks this one passes 0 and not a
    // margin for blended pixels.
    EXPECT_GT(controlstest::CountColour(image.copy(10, 80, 150, 24), qRgb(0, 0, 255), 0), 20) << look.name;
    // An assertion, not an expectation: a failure here ends the test, including the looks still to
    // come.
    ASSERT_TRUE(panel.edit->DropDown()->isVisible()) << look.name;
    EXPECT_GT(panel.edit->DropDown()->geometry().height(), 0) << look.name;

    // Declared after the panel, so it is destroyed first and is already gone when the panel
    // deletes its children.
    CBalloonHelp balloon;
    // Fading is switched off so that one pump is enough before the balloon is grabbed.
    balloon.Create(QStringLiteral("Hinweis"), QStringLiteral("Verwandte Suchbegriffe"), QPoint(20, 20),
                   CBalloonHelp::kShowCloseButton | CBalloonHelp::kDisableFadeIn, &panel);
    zuitest::pump();
    const QImage tip = zuitest::grabWidget(&balloon);
    zuitest::saveArtefact(tip, QStringLiteral("balloon-%1").arg(QLatin1String(look.name)));
    const QRect client = balloon.GetClientRect();
    // One pixel in from the lower left corner of the client area, clear of the title and text. The
    // expected value is read from the balloon itself.
    EXPECT_EQ(zuitest::pixel(tip, client.left() + 1, client.bottom() - 1), Rgb(balloon.m_bkColor)) << look.name;
  }
}

// Compares two controls with stored images in one look, picked by its index in kLooks. Each widget
// is grabbed alone, so its place on the panel does not matter, but a change to its size, text or
// rows in Panel calls for new golden images.
TEST(Looks, GoldenListAndButtonsInTheClassicLightLook) {
  controlstest::LookScope scope(kLooks[1]);
  Panel panel;
  panel.show();
  zuitest::pump();
  EXPECT_TRUE(zuitest::matchesGolden(zuitest::grabWidget(panel.list), QStringLiteral("controls-list-classic")));
  EXPECT_TRUE(zuitest::matchesGolden(zuitest::grabWidget(panel.button), QStringLiteral("controls-button-classic")));
}

} // namespace
