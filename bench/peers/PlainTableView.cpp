// The peer of the hit list's memory walk: a plain QTableView over a
// QAbstractTableModel of ROWS rows, shown at WIDTHxHEIGHT and walked by
// Page Down from its first row to its last, one key a turn of the event loop.
// A row's texts (a title, a time, a source and a section, of the lengths a
// hit's row shows) are made when the view first asks for the row and kept, as
// a list keeps the hits it has loaded. Prints the resident set before and
// after the walk:
//
//   zav_plain_table_view ROWS WIDTHxHEIGHT
//   → "rows 100000 pages 3571 rss_before_kb 61234 rss_after_kb 98765"
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class CRowsModel : public QAbstractTableModel {
 public:
  explicit CRowsModel(int rows) : m_Rows(static_cast<std::size_t>(rows)) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    Row& row = m_Rows[static_cast<std::size_t>(index.row())];
    if (row.title.isEmpty()) {
      const QString n = QString::number(index.row());
      row.title = QStringLiteral("Meldung %1: Die Regierung berät über den Haushalt des kommenden Jahres").arg(n);
      row.time = QStringLiteral("02.01.2027 08:%1").arg(index.row() % 60, 2, 10, QLatin1Char('0'));
      row.source = QStringLiteral("QUELLE%1").arg(index.row() % 40);
      row.section = QStringLiteral("Politik");
    }
    switch (index.column()) {
      case 0: return row.time;
      case 1: return row.title;
      case 2: return row.source;
      default: return row.section;
    }
  }

 private:
  struct Row {
    QString title, time, source, section;
  };
  mutable std::vector<Row> m_Rows;
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  int width = 1560, height = 960;
  if (argc > 2) std::sscanf(argv[2], "%dx%d", &width, &height);
  CRowsModel model(rows);
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(20);
  view.horizontalHeader()->setStretchLastSection(true);
  view.setColumnWidth(0, 130);
  view.setColumnWidth(1, 900);
  view.resize(width, height);
  view.show();
  view.setFocus();

  long before = -1;
  int pages = 0;
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    if (before < 0) {
      view.setCurrentIndex(model.index(0, 1));
      before = ResidentKb();
      return;
    }
    QScrollBar* bar = view.verticalScrollBar();
    if (bar->value() >= bar->maximum()) {
      std::printf("rows %d pages %d rss_before_kb %ld rss_after_kb %ld\n", rows, pages, before, ResidentKb());
      std::fflush(stdout);
      app.quit();
      return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    view.viewport()->repaint();
    ++pages;
  });
  step.start(0);
  return app.exec();
}
