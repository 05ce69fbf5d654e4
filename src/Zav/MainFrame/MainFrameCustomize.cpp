// The user's own command bars: the customise dialog, the controls a user
// adds to or removes from a bar, the bars' options, and the contents and
// options that are stored with the bar arrangement.
#include "MainFrame/MainFrame.h"

#include "CommandBars/CustomizeDialog.h"
#include "MainFrame/ProgramResources.h"
#include "View/CommandIds.h"
#include "uikit/WatchedWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Keeps tool tips off the bars' buttons while screen tips are switched off.
class CScreenTipFilter : public QObject {
 public:
  explicit CScreenTipFilter(QMainWindow* frame) : m_frame(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    QWidget* widget = zui::WatchedWidget(watched);
    auto* bar = widget ? qobject_cast<QToolBar*>(widget->parentWidget()) : nullptr;
    return bar && bar->parentWidget() == m_frame;
  }

 private:
  QMainWindow* m_frame;
};

} // namespace

void CMainFrame::OnCustomize() {
  CCustomizeDialog dialog(*this, IDR_MAINFRAME, this);
  dialog.exec();
}

std::vector<QToolBar*> CMainFrame::CommandBars() {
  std::vector<QToolBar*> bars;
  for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) bars.push_back(bar);
  return bars;
}

void CMainFrame::AddCommandToBar(QToolBar* bar, UINT id) {
  // A bar holds a command once.
  if (!bar || BarActionOf(bar, id) || (id == cmd::DisplaySearchCombo && m_displaySearch)) return;
  AddBarControl(bar, id);
  m_router->updateActions();
}

bool CMainFrame::RemoveCommandFromBar(QToolBar* bar, UINT id) {
  if (!bar) return false;
  QAction* held = BarActionOf(bar, id);
  if (!held && id == cmd::DisplaySearchCombo && m_displaySearch && m_displaySearch->parentWidget() == bar)
    for (QAction* action : bar->actions())
      if (bar->widgetForAction(action) == m_displaySearch) held = action;
  if (!held) return false;
  bar->removeAction(held);
  // A bar's own widget action takes its button or combo with it.
  if (held->parent() == bar) delete held;
  return true;
}

void CMainFrame::ClearBar(QToolBar* bar) {
  for (QAction* action : bar->actions()) {
    bar->removeAction(action);
    if (action->parent() == bar) delete action;
  }
}

void CMainFrame::ResetBar(QToolBar* bar) {
  if (!bar) return;
  ClearBar(bar);
  FillBar(bar, bar->property("resourceId").toUInt());
  // The server's links take their place on the Standard bar again.
  if (bar->objectName() == QLatin1String("Standard") && m_loggedInBars && !m_entries.empty()) MakeLinkSplitButton();
  m_router->updateActions();
}

void CMainFrame::SetOptions(const CommandBarsOptions& options) {
  m_barOptions = options;
  const int metric = options.largeIcons ? QStyle::PM_LargeIconSize : QStyle::PM_ToolBarIconSize;
  const int size = style()->pixelMetric(static_cast<QStyle::PixelMetric>(metric), nullptr, this);
  for (QToolBar* bar : CommandBars()) bar->setIconSize(QSize(size, size));
  if (options.screenTips) {
    m_screenTipFilter.reset();
  } else if (!m_screenTipFilter) {
    m_screenTipFilter = std::make_unique<CScreenTipFilter>(this);
    qApp->installEventFilter(m_screenTipFilter.get());
  }
}

// "large,tips" then per bar "name=id,id,0,id" (0 a separator), bars apart by ";".
QString CMainFrame::BarContents() const {
  QStringList bars;
  for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    QStringList ids;
    for (QAction* action : bar->actions()) {
      UINT id = action->data().toUInt();
      if (action->isSeparator()) id = 0;
      else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)); button && button->defaultAction())
        id = button->defaultAction()->data().toUInt();
      else if (bar->widgetForAction(action) && bar->widgetForAction(action) == m_displaySearch)
        id = cmd::DisplaySearchCombo;
      else if (id == 0) continue; // nothing a user placed
      ids << QString::number(id);
    }
    bars << bar->objectName() + QLatin1Char('=') + ids.join(QLatin1Char(','));
  }
  return QStringLiteral("%1,%2").arg(m_barOptions.largeIcons ? 1 : 0).arg(m_barOptions.screenTips ? 1 : 0) +
         QLatin1Char('|') + bars.join(QLatin1Char(';'));
}

void CMainFrame::RestoreBarContents(const QString& stored) {
  const qsizetype split = stored.indexOf(QLatin1Char('|'));
  if (split < 0) return;
  const QStringList options = stored.left(split).split(QLatin1Char(','));
  if (options.size() == 2) SetOptions({options[0] == QLatin1String("1"), options[1] != QLatin1String("0")});
  for (const QString& entry : stored.mid(split + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    QToolBar* bar = eq > 0 ? Toolbar(entry.left(eq)) : nullptr;
    if (!bar) continue;
    std::vector<UINT> ids;
    bool valid = true;
    for (const QString& id : entry.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const UINT value = id.toUInt(&valid);
      if (!valid) break;
      ids.push_back(value);
    }
    // Damaged contents leave the bar as built.
    if (!valid) continue;
    if (std::find(ids.begin(), ids.end(), cmd::DisplaySearchCombo) != ids.end() && m_displaySearch &&
        m_displaySearch->parentWidget() == bar)
      m_displaySearch = nullptr; // the bar is rebuilt with its combo
    ClearBar(bar);
    for (UINT id : ids) AddBarControl(bar, id);
  }
}
