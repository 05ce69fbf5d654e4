#pragma once
// The report field of the usage reports: a read-only, non-wrapping text
// field in the fixed-pitch display font that picks, among ten sizes (6 to 15
// points), the largest at which a line of its column count fits the width,
// so the report's columns stay aligned and as large as the window allows.
// Another field can follow the size one field chose (SetFixedFontIndex).
#include <QFont>
#include <QPlainTextEdit>

#include <array>

class CUQEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int kSizes = 10;
  static constexpr int kSmallestPoints = 6;

  explicit CUQEdit(int columns, QWidget* parent = nullptr);

  // The size index the last automatic fit chose; -1 before any.
  int GetFontIndex() const { return m_current; }
  // -1 goes back to the automatic choice; fits at once.
  void SetFixedFontIndex(int index);
  int FixedFontIndex() const { return m_fixed; }
  // The size index in use.
  int AppliedFontIndex() const { return m_applied; }
  // The pixel width a line of the columns needs at a size index.
  int LineWidth(int index) const { return m_widths[static_cast<std::size_t>(index)]; }
  void FitFont();

 signals:
  // The automatic fit chose another size (fields that follow this one take it).
  void FontIndexChosen(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Tab and Shift+Tab stay in the field.
  bool focusNextPrevChild(bool) override { return false; }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnTextChanged();

  int m_columns;
  std::array<QFont, kSizes> m_fonts;
  std::array<int, kSizes> m_widths{};
  int m_fixed = -1;
  int m_current = -1;
  int m_applied = -1;
  bool m_fitting = false;
};
