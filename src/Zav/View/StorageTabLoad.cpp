/*
 * Loads a storage folder's search through a hidden widget that serves as the target window for the
 * worker's posted result. Start numbers each run; onAppMessage accepts only the latest number,
 * schedules the widget's deletion, warns if needed and hands the search on, so a load is good for
 * one accepted result. DropAll removes pending loads early.
 */
#include "View/StorageTabLoad.h"

#include "FrameManager/FormatText.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {
constexpr UINT kStringNotAuthorised = 581;
} // namespace

QString NotAuthorisedWarning(LONG count) {
  return count >= 1 ? zui::FormatText(zui::loadString(kStringNotAuthorised), static_cast<int>(count)) : QString();
}

CStorageTabLoad::CStorageTabLoad(QWidget* parent) : QWidget(parent) { hide(); }

bool CStorageTabLoad::Start(CComPtr<IZavConnection> connection, const QString& name, const QString& costCentre,
                            const Runner& runner) {
  // Window handle and number are taken before the worker starts, so the work itself does not touch
  // the widget.
  const HWND target = zui::windowId(this);
  const WPARAM generation = ++m_generation;
  auto work = [connection, name, costCentre, target, generation] {
    StorageTabResult result = OpenStorageSearch(connection.get(), name, costCentre);
    zui::postAppMessage(target, WM_STORAGE_TAB_READY, generation, 0,
                        std::make_unique<zui::PayloadOf<StorageTabResult>>(std::move(result)));
  };
  return runner ? runner(std::move(work)) : RunOnSearchThread(std::move(work), u"StorageTabWork");
}

void CStorageTabLoad::DropAll(QWidget* parent) {
  if (!parent) return;
  // A load has no meta-object of its own, so findChildren<CStorageTabLoad*>
  // would name every widget of the view: each child is asked by its type.
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* load = dynamic_cast<CStorageTabLoad*>(child);
    if (!load) continue;
    // Results already in the queue are purged while the window still exists, since its handle is
    // needed for that.
    zui::purgeAppMessages(zui::windowId(load), WM_STORAGE_TAB_READY, WM_STORAGE_TAB_READY);
    delete load; // a worker still running posts to a window that is gone: its result is freed at once
  }
}

LRESULT CStorageTabLoad::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_STORAGE_TAB_READY) return 0;
  StorageTabResult* result = message.payloadAs<StorageTabResult>();
  // After two calls of Start the current number is 2, so the answer numbered 1 is dropped and the
  // load keeps waiting.
  if (!result || message.wParam != m_generation) return 1;
  deleteLater();
  if (FAILED(result->hr)) return 1;
  if (const QString warning = NotAuthorisedWarning(result->notAuthorised); !warning.isEmpty())
    zui::messageBox(parentWidget(), warning, {}, MB_OK | MB_ICONWARNING);
  if (!result->search) return 1;
  if (searchArrived) searchArrived(result->search.get(), result->note);
  return 1;
}
