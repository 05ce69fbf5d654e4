/*
 * Builds a two-column tree from the table kDesignRows, with a caption on the left and a colour
 * button, check box or font button on the right. InitDialog reads the store and makes the rows,
 * taking the part that Load and ToControls have on other pages. Clicks on the colour and font
 * buttons change the values held in m_rows, while a yes/no value stays in its check box. Write
 * walks the rows and stores each according to its kind; nothing reaches the store before that.
 */
#include "Options/OptDesign.h"

#include "FrameSupport/DisplayFonts.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Color.h"
#include "uikit/Font.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {
using zui::ControlKind;
using K = COptDesign::Kind;
const zui::DialogItem kItems_Design[] = {
    {ControlKind::Static, 1053, 0, 7, 7, 250, 200, 0},
};
const zui::DialogTemplate kTemplate_Design{152, 1491, "MS Shell Dlg", 8, 264, 214, kItems_Design};

// One row of the grid; rows with the same category share a branch. The option number counts per
// kind: colour 22 and yes/no option 22 are different settings, so the two fields must be read
// together. Captions must differ, as Row, Editor and ColourOf take the first match.
struct DesignRow {
  const char* category;
  const char* caption;
  K kind;
  int option;
};
// The captions are the program's own German ones in every language.
const DesignRow kDesignRows[] = {
    {"Allgemein", "Rahmenfarbe um Textfelder", K::Colour, 51},
    {"Allgemein", "Rahmenfarbe um Suchvorlage Combobox", K::Colour, 53},
    {"Allgemein", "Rahmen um Textfelder zeichnen", K::Bool, 22},
    {"Allgemein", "Fenstertitel fett wenn maximiert", K::Bool, 10},
    {"Allgemein", "Schriftart Fenstertitel", K::Font, 0},
    {"Allgemein", "Splitterbalken", K::Colour, 19},
    {"Allgemein", "Panelrahmen", K::Colour, 20},
    {"Allgemein", "Hintergrund im Header", K::Colour, 21},
    {"Tabfarben", "Tabfarbe von Agenturen", K::Colour, 42},
    {"Tabfarben", "Tabfarbe von Alle Quellen", K::Colour, 43},
    {"Tabfarben", "Tabfarbe von Termine", K::Colour, 44},
    {"Tabfarben", "Tabfarbe von Alarme", K::Colour, 45},
    {"Tabfarben", "Tabfarbe von Neues Fenster", K::Colour, 46},
    {"Visualisierungsfarben", "Klickbare Elemente bei Mausberührung", K::Colour, 49},
    {"Visualisierungsfarben", "Markierte 2D Elemente", K::Colour, 4},
    {"Visualisierungsfarben", "Markierte 2D Elemente in inaktiven Fenstern", K::Colour, 5},
    {"Visualisierungsfarben", "Hintergrund um markierte Elemente in 2D Ansicht", K::Colour, 6},
    {"Visualisierungsfarben", "Linien in 2D Ansicht", K::Colour, 7},
    {"Visualisierungsfarben", "Füllungen in 2D Ansicht", K::Colour, 8},
    {"Visualisierungsfarben", "Grundfarbe der Berge in 3D Ansicht", K::Colour, 9},
    {"Visualisierungsfarben", "Gradientfarbe der Bergspitzen in 3D Ansicht", K::Colour, 10},
    {"Visualisierungsfarben", "Treffer-Visualisierung Hintergrund", K::Colour, 31},
    {"Visualisierungsfarben", "Treffer-Visualisierung Titel-Hintergrund", K::Colour, 32},
    {"Visualisierungsfarben", "Treffer-Visualisierung Titel-Text", K::Colour, 33},
    {"Search Center", "Searchcenter Hintergrund", K::Colour, 22},
    {"Search Center", "Searchcenter Titel-Hintergrund", K::Colour, 23},
    {"Search Center", "Searchcenter Titel-Text", K::Colour, 24},
    {"Quellenauswahl", "Quellenauswahl Hintergrund", K::Colour, 25},
    {"Quellenauswahl", "Quellenauswahl Titel-Hintergrund", K::Colour, 26},
    {"Quellenauswahl", "Quellenauswahl Titel-Text", K::Colour, 27},
    {"Erweiterte Suche", "Expertensuche Hintergrund", K::Colour, 28},
    {"Erweiterte Suche", "Expertensuche Titel-Hintergrund", K::Colour, 29},
    {"Erweiterte Suche", "Expertensuche Titel-Text", K::Colour, 30},
    {"SearchSettings", "Searchsettings Hintergrund", K::Colour, 34},
    {"SearchSettings", "Current Settings in SearchSettings anzeigen", K::Bool, 65},
    {"Trefferliste", "Trefferliste Titel-Hintergrund", K::Colour, 38},
    {"Trefferliste", "Trefferliste Titel-Text", K::Colour, 39},
    {"Trefferliste", "Volltext Titel-Hintergrund", K::Colour, 40},
    {"Trefferliste", "Volltext Titel-Text", K::Colour, 41},
    {"Trefferliste", "Vorschau-Hintergrund geradzahliger Zeilen", K::Colour, 13},
    {"Trefferliste", "Vorschau-Hintergrund ungeradzahliger Zeilen", K::Colour, 14},
    {"Trefferliste", "Marker", K::Colour, 15},
    {"Trefferliste", "Text von Prio 5 oder weniger Meldungen", K::Colour, 18},
    {"Treffer Statistik", "Statistik Hintergrund", K::Colour, 35},
    {"Treffer Statistik", "Statistik Titel-Hintergrund", K::Colour, 36},
    {"Treffer Statistik", "Statistik Titel-Text", K::Colour, 37},
    {"Hyperlinks", "Hyperlinks unterstreichen", K::Bool, 8},
    {"Hyperlinks", "Hyperlinks bei Mausberührung unterstreichen", K::Bool, 9},
    {"Hyperlinks", "Hyperlinkfarbe", K::Colour, 47},
    {"Hyperlinks", "Hyperlinkfarbe bei Mausberührung", K::Colour, 48},
};
} // namespace

COptDesign::COptDesign(const COptionsContext& context, COptColors::Chooser chooser)
    : COptionPageBase(context, kTemplate_Design), m_chooser(std::move(chooser)) {
  m_grid = new QTreeWidget(this);
  m_grid->setColumnCount(2);
  m_grid->setHeaderHidden(true);
  m_grid->setRootIsDecorated(true);
  m_grid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  MainGrid()->addWidget(m_grid, 0, 0, 1, 3);
  MainGrid()->setRowStretch(0, 1);
}

// Searches m_rows, which is empty until InitDialog has run, so a known caption also gives null
// before that.
QTreeWidgetItem* COptDesign::Row(const QString& caption) const {
  for (const auto& row : m_rows)
    if (QString::fromUtf8(row.caption) == caption) return row.item;
  return nullptr;
}

QWidget* COptDesign::Editor(const QString& caption) const {
  QTreeWidgetItem* item = Row(caption);
  return item ? m_grid->itemWidget(item, 1) : nullptr;
}

// An unknown caption gives 0, which is also black, and so does a yes/no or font row, whose colour
// is never set.
COLORREF COptDesign::ColourOf(const QString& caption) const {
  for (const auto& row : m_rows)
    if (QString::fromUtf8(row.caption) == caption) return row.colour;
  return 0;
}

// Brings the button in line with row.colour: a small swatch and the upper-case hex name, such as
// #FF0000 for pure red. It must be called after a change, since the button keeps no link to the
// row.
void COptDesign::ShowColour(GridRow& row) {
  auto* button = qobject_cast<QPushButton*>(m_grid->itemWidget(row.item, 1));
  if (!button) return;
  QPixmap swatch(24, 12);
  swatch.fill(zui::toQColor(row.colour));
  button->setIcon(QIcon(swatch));
  button->setText(zui::toQColor(row.colour).name().toUpper());
}

void COptDesign::InitDialog() {
  // The rows show the stored values (never the defaults alone).
  m_rows.clear();
  // Deletes the old items, whose raw pointers m_rows held; the two are emptied together so that no
  // row outlives its item.
  m_grid->clear();
  for (int i = 0; i < 16; ++i) m_custom[i] = Store().Get_CustomColor(i);
  std::map<QString, QTreeWidgetItem*> categories;
  m_rows.reserve(std::size(kDesignRows));
  for (const DesignRow& d : kDesignRows) {
    // The map gives a null pointer for a new category, and the reference lets the branch made
    // below be stored in the map. For "Hyperlinks" the first row makes the branch and the next
    // three reuse it. Branches stand in the order of kDesignRows, not of the map, since each is
    // appended to the tree when first met.
    QTreeWidgetItem*& category = categories[QString::fromUtf8(d.category)];
    if (!category) {
      category = new QTreeWidgetItem(m_grid, {QString::fromUtf8(d.category)});
      category->setFirstColumnSpanned(true);
      category->setExpanded(true);
    }
    GridRow row{d.caption, d.kind, d.option, nullptr, 0, LOGFONT{}};
    row.item = new QTreeWidgetItem(category, {QString::fromUtf8(d.caption)});
    m_rows.push_back(row);
  }
  // A second pass, started when m_rows has its final size: the references taken here would dangle
  // if the vector grew. The click handlers keep the index i instead of a reference and look the
  // row up at each click.
  for (size_t i = 0; i < m_rows.size(); ++i) {
    GridRow& row = m_rows[i];
    switch (row.kind) {
      case Kind::Colour: {
        row.colour = Store().Get_Color(row.option);
        auto* button = new QPushButton(m_grid);
        m_grid->setItemWidget(row.item, 1, button);
        connect(button, &QPushButton::clicked, this, [this, i] {
          GridRow& r = m_rows[i];
          // The chooser gets the held colour, so a second pick starts from the first. Custom
          // colours pass through m_custom, which the rows share.
          if (auto chosen = m_chooser(r.colour, m_custom, this)) r.colour = *chosen;
          ShowColour(r);
        });
        ShowColour(row);
        break;
      }
      case Kind::Bool: {
        auto* box = new QCheckBox(m_grid);
        box->setChecked(Store().Get_BOOL(row.option) != 0);
        m_grid->setItemWidget(row.item, 1, box);
        break;
      }
      case Kind::Font: {
        // The false asks for the screen font, not the printer's, and Write passes the same. The
        // font is copied into the row.
        row.font = *Store().Get_Font(row.option, false);
        auto* button = new QPushButton(m_grid);
        auto show = [button](const LOGFONT& f) {
          const QFont q = zui::toQFont(f);
          button->setText(QStringLiteral("%1, %2").arg(q.family()).arg(FontHeightToPoints(f.lfHeight)));
        };
        show(row.font);
        m_grid->setItemWidget(row.item, 1, button);
        connect(button, &QPushButton::clicked, this, [this, i, show] {
          bool ok = false;
          const QFont chosen = QFontDialog::getFont(&ok, zui::toQFont(m_rows[i].font), this);
          if (!ok) return;
          m_rows[i].font = zui::fromQFont(chosen);
          show(m_rows[i].font);
        });
        break;
      }
    }
  }
}

// Colours and the font come from m_rows, yes/no values straight from the boxes. Untouched rows are
// written too, with the values InitDialog read.
bool COptDesign::Write() {
  if (!IsCreated()) return true; // a reset alone changes nothing here
  for (const GridRow& row : m_rows) {
    switch (row.kind) {
      case Kind::Colour: Store().Put_Color(row.option, row.colour); break;
      case Kind::Bool:
        if (auto* box = qobject_cast<QCheckBox*>(m_grid->itemWidget(row.item, 1)))
          Store().Put_BOOL(row.option, box->isChecked() ? 1 : 0);
        break;
      case Kind::Font: Store().Put_Font(row.font, row.option, false); break;
    }
  }
  return true;
}
