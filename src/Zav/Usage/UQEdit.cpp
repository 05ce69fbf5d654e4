#include "Usage/UQEdit.h"

#include "FrameSupport/DisplayFonts.h"
#include "uikit/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace {
constexpr int kFontFixedDisplay = 2;
} // namespace

CUQEdit::CUQEdit(int columns, QWidget* parent) : QPlainTextEdit(parent), m_columns(columns) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab stays in the field (a report is read with the keyboard too).
  setTabChangesFocus(false);
  setWordWrapMode(QTextOption::NoWrap);
  document()->setDocumentMargin(0);
  LOGFONT base = GetDisplayFont(kFontFixedDisplay, false, false);
  for (int i = kSizes - 1; i >= 0; --i) {
    LOGFONT lf = base;
    lf.lfHeight = PointsToFontHeight(i + kSmallestPoints, this);
    QFont font = zui::toQFont(lf, this);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Columns line up only in a fixed-pitch face: a stored face that is not one gives way to the system's.
    if (!QFontInfo(font).fixedPitch()) font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    m_fonts[static_cast<std::size_t>(i)] = font;
    m_widths[static_cast<std::size_t>(i)] = (m_columns + 1) * QFontMetrics(font, this).averageCharWidth();
  }
  connect(this, &QPlainTextEdit::textChanged, this, &CUQEdit::OnTextChanged);
  FitFont();
}

void CUQEdit::SetFixedFontIndex(int index) {
  m_fixed = index >= 0 && index < kSizes ? index : -1;
  FitFont();
}

void CUQEdit::FitFont() {
  const int width = viewport()->width();
  int index = m_fixed;
  if (index < 0) {
    // From the largest down; the smallest is taken even when it does not fit.
    index = 0;
    for (int i = kSizes - 1; i >= 1; --i)
      if (m_widths[static_cast<std::size_t>(i)] <= width) {
        index = i;
        break;
      }
    if (index != m_current) {
      m_current = index;
      emit FontIndexChosen(index);
    }
  }
  if (index == m_applied) return;
  m_applied = index;
  const int horizontal = horizontalScrollBar()->value();
  const int vertical = verticalScrollBar()->value();
  const QSignalBlocker block(this);
  setFont(m_fonts[static_cast<std::size_t>(index)]);
  horizontalScrollBar()->setValue(horizontal);
  verticalScrollBar()->setValue(vertical);
  viewport()->update();
}

void CUQEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  FitFont();
}

void CUQEdit::keyPressEvent(QKeyEvent* event) {
  // A read-only field would pass Tab on to the dialog, which moves the focus.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CUQEdit::OnTextChanged() {
  if (m_fitting) return;
  m_fitting = true;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    if (block.text().size() > m_columns) {
      FitFont();
      break;
    }
  m_fitting = false;
}
