/*
 * Turns a dialog template, measured in units of its font, into child widgets of a dialog.
 * buildDialog derives the base units from the template's font, has MakeControl create each item
 * and scales its rectangle with MapDialogRect. Tab order and label mnemonics follow the order of
 * the items. Each widget carries its id as a property, which GetDlgItem searches for later. Custom
 * classes come from a shared registry, so a factory must be registered before a dialog using it is
 * built.
 */
#include "uikit/DialogTemplate.h"

#include "uikit/Font.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace zui {
namespace {

std::map<QString, CustomControlFactory>& CustomFactories() {
  // Built at the first call, so registration works even from another file's static initialisation.
  static std::map<QString, CustomControlFactory> factories;
  return factories;
}

const char* const kControlIdProperty = "controlId";

QWidget* MakeControl(const DialogItem& item, QWidget* parent) {
  const QString text = item.textId ? loadString(item.textId) : QString();
  switch (item.kind) {
    case ControlKind::Static: return new QLabel(text, parent);
    case ControlKind::PushButton: return new QPushButton(text, parent);
    case ControlKind::DefPushButton: {
      auto* button = new QPushButton(text, parent);
      button->setDefault(true);
      return button;
    }
    case ControlKind::CheckBox: return new QCheckBox(text, parent);
    case ControlKind::RadioButton: return new QRadioButton(text, parent);
    case ControlKind::Edit: {
      if (item.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(item.style & ES_READONLY);
        return edit;
      }
      auto* edit = new QLineEdit(text, parent);
      if (item.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      edit->setReadOnly(item.style & ES_READONLY);
      return edit;
    }
    case ControlKind::ComboBox: return new QComboBox(parent);
    case ControlKind::ListBox: return new QListWidget(parent);
    case ControlKind::GroupBox: return new QGroupBox(text, parent);
    case ControlKind::Custom: {
      // A null class name goes straight to end(), and a factory that returns null falls through to
      // the placeholder as well.
      auto it = item.className ? CustomFactories().find(QString::fromLatin1(item.className)) : CustomFactories().end();
      if (it != CustomFactories().end())
        if (QWidget* w = it->second(item, parent)) return w;
      // An unknown class still takes its place, so the layout stays whole.
      auto* placeholder = new QWidget(parent);
      placeholder->setObjectName(QString::fromLatin1(item.className ? item.className : "Custom"));
      return placeholder;
    }
  }
  return new QWidget(parent);
}

// The text as a label without a buddy shows it: "&&" is one "&", a single "&" goes.
QString WithoutMnemonic(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Steps over the marker and takes the next character as it is, so "Save && &Exit" becomes
    // "Save & Exit".
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out += text[i];
  }
  return out;
}

} // namespace

Size DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The average width of the 52 letters, rounded to a whole pixel: a sample 364 pixels wide gives
  // 364 / 26 / 2 = 7.
  const int cx = static_cast<int>(std::lround(fm.horizontalAdvance(sample) / 26.0 / 2.0));
  return {cx, fm.height()};
}

Rect MapDialogRect(const Rect& r, Size bu) {
  // Rounded to the nearest pixel, halves away from zero, as the dialog
  // manager's MulDiv does: truncating loses a pixel on every odd product.
  auto mulDiv = [](int v, int mul, int div) {
    // Widened before multiplying so the product cannot overflow an int. With a base width of 6, 7
    // units give (42 + 2) / 4 = 11, and -7 gives -11.
    const long long p = static_cast<long long>(v) * mul;
    return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
  };
  auto mx = [&](int v) { return mulDiv(v, bu.cx, 4); };
  auto my = [&](int v) { return mulDiv(v, bu.cy, 8); };
  // Edges are mapped, not sizes, so controls that share an edge in the template still meet. The
  // width may then differ from the scaled width: at base 6, edges 1 and 2 map to 2 and 3, one
  // pixel apart, though one unit alone rounds to 2.
  return {mx(r.left), my(r.top), mx(r.right), my(r.bottom)};
}

QFont TemplateFont(const DialogTemplate& dlg) {
  QFont font(MapFaceName(QString::fromLatin1(dlg.fontFace)));
  font.setPointSize(dlg.pointSize);
  return font;
}

void registerCustomControl(const QString& className, CustomControlFactory factory) {
  // A second registration under the same name replaces the first.
  CustomFactories()[className] = std::move(factory);
}

std::map<UINT, QWidget*> buildDialog(const DialogTemplate& dlg, QWidget* dialog) {
  std::map<UINT, QWidget*> controls;
  const QFont font = TemplateFont(dlg);
  // The controls inherit this font, and the units below are measured with it, so boxes and text
  // scale together.
  dialog->setFont(font);
  const Size bu = DialogBaseUnits(font);
  const Rect size = MapDialogRect(Rect(0, 0, dlg.cx, dlg.cy), bu);
  dialog->resize(size.Width(), size.Height());
  if (dlg.captionId) dialog->setWindowTitle(loadString(dlg.captionId));
  QWidget* previousStop = nullptr;
  // A label's mnemonic moves the focus to the next control that takes it.
  QLabel* awaitingBuddy = nullptr;
  for (const DialogItem& item : dlg.items) {
    QWidget* control = MakeControl(item, dialog);
    control->setProperty(kControlIdProperty, item.id);
    control->setGeometry(MapDialogRect(Rect(item.x, item.y, item.x + item.cx, item.y + item.cy), bu).toQRect());
    control->setVisible(item.style & WS_VISIBLE);
    control->setEnabled(!(item.style & WS_DISABLED));
    if (item.style & WS_TABSTOP) {
      control->setFocusPolicy(Qt::StrongFocus);
      // Each stop is linked to the one before it, so items without WS_TABSTOP leave no gap in the
      // chain.
      if (previousStop) QWidget::setTabOrder(previousStop, control);
      previousStop = control;
      // The buddy is the next tab stop, even if other items stand between it and the label.
      if (awaitingBuddy) awaitingBuddy->setBuddy(control);
      awaitingBuddy = nullptr;
    } else if (item.kind != ControlKind::Custom) {
      // A custom control without WS_TABSTOP keeps the focus policy its factory gave it.
      control->setFocusPolicy(Qt::NoFocus);
    }
    // Literal "&&" pairs are removed before the test, so only a real mnemonic makes a label wait
    // for a buddy.
    if (auto* label = qobject_cast<QLabel*>(control); label && item.kind == ControlKind::Static &&
                                                      QString(label->text()).remove(QStringLiteral("&&")).contains(u'&')) {
      // Only one label can wait; an earlier one still without a buddy loses its marker when the
      // next takes its place.
      if (awaitingBuddy) awaitingBuddy->setText(WithoutMnemonic(awaitingBuddy->text()));
      awaitingBuddy = label;
    }
    // Items with id 0 are left out of the map. If an id occurs twice, the later control replaces
    // the earlier.
    if (item.id) controls[item.id] = control;
  }
  // A label with no control after it shows its text without the marker.
  if (awaitingBuddy) awaitingBuddy->setText(WithoutMnemonic(awaitingBuddy->text()));
  return controls;
}

QWidget* GetDlgItem(QWidget* dialog, UINT id) {
  if (!dialog) return nullptr;
  // The search covers nested children too. The validity test matters for id 0, since a missing
  // property would also convert to 0.
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (w->property(kControlIdProperty).isValid() && w->property(kControlIdProperty).toUInt() == id) return w;
  return nullptr;
}

} // namespace zui
