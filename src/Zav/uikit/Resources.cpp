/*
 * Keeps the program's menus, toolbars, accelerators and image files in one process-wide set of
 * maps by id and answers lookups from it. The register functions fill the maps; commandResource
 * joins them with the string tables into one view per command. An id that was not registered gives
 * an empty span, a null image or icon, or the arrow cursor. There is no lock, and commandResource
 * writes too: it caches the toolbar strips it reads.
 */
#include "uikit/Resources.h"

#include "uikit/Strings.h"
#include "uikit/SvgPicture.h"

#include <QPainter>
#include <QPixmap>

#include <map>
#include <vector>

namespace zui {
namespace {

struct Toolbar {
  std::span<const ToolbarButton> buttons;
  QString imageFile;
  QImage strip;       // the image file, read at the first button that needs it
  // Set after the first attempt even when it failed, so an unreadable file is not tried again for
  // every button.
  bool read = false;
};

// Filled once at start on the user-interface thread, read afterwards.
struct Tables {
  std::map<UINT, std::span<const MenuEntry>> menus;
  std::map<UINT, std::span<const Accelerator>> accelerators;
  std::map<UINT, Toolbar> toolbars;
  std::map<UINT, QString> images;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

} // namespace

// Only the span is stored, so the array behind it must outlive every later lookup. Registering an
// id again replaces its entry.
void registerMenu(UINT menuId, std::span<const MenuEntry> entries) { TheTables().menus[menuId] = entries; }
void registerAccelerators(UINT tableId, std::span<const Accelerator> entries) { TheTables().accelerators[tableId] = entries; }
void registerToolbar(UINT toolbarId, std::span<const ToolbarButton> buttons, const QString& imageFile) {
  // A toolbar registered again starts with no strip and read false, so the new file is loaded at
  // the next need.
  TheTables().toolbars[toolbarId] = {buttons, imageFile, {}, false};
}
void registerImage(UINT id, const QString& file) { TheTables().images[id] = file; }

std::span<const MenuEntry> menuEntries(UINT menuId) {
  auto it = TheTables().menus.find(menuId);
  return it == TheTables().menus.end() ? std::span<const MenuEntry>{} : it->second;
}

std::span<const ToolbarButton> toolbarButtons(UINT toolbarId) {
  auto it = TheTables().toolbars.find(toolbarId);
  return it == TheTables().toolbars.end() ? std::span<const ToolbarButton>{} : it->second.buttons;
}

QImage loadBitmap(UINT id) {
  auto it = TheTables().images.find(id);
  if (it == TheTables().images.end()) return QImage();
  if (!it->second.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return QImage(it->second);
  // Drawn by the SVG library itself, at the picture's own size, as the image
  // plugin would: reading an image through QImage first makes Qt look through
  // and load its image plugins, and the login pane's progress strip is drawn
  // from two of these pictures before its first paint.
  const std::unique_ptr<ISvgPicture> picture = LoadSvgPicture(it->second);
  // An empty size would give a null image, on which no painter can begin.
  if (!picture || picture->DefaultSize().isEmpty()) return QImage();
  QImage image(picture->DefaultSize(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, and the picture need not cover all of them.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  picture->Render(painter, QRectF(QPointF(0, 0), QSizeF(picture->DefaultSize())));
  return image;
}

QIcon loadIcon(UINT id) {
  auto it = TheTables().images.find(id);
  return it == TheTables().images.end() ? QIcon() : QIcon(it->second);
}

QCursor loadCursor(UINT id) {
  switch (id) {
    case IDC_ARROW: return QCursor(Qt::ArrowCursor);
    case IDC_IBEAM: return QCursor(Qt::IBeamCursor);
    case IDC_WAIT: return QCursor(Qt::WaitCursor);
    case IDC_CROSS: return QCursor(Qt::CrossCursor);
    case IDC_SIZENWSE: return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW: return QCursor(Qt::SizeBDiagCursor);
    case IDC_SIZEWE: return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS: return QCursor(Qt::SizeVerCursor);
    case IDC_SIZEALL: return QCursor(Qt::SizeAllCursor);
    case IDC_NO: return QCursor(Qt::ForbiddenCursor);
    case IDC_HAND: return QCursor(Qt::PointingHandCursor);
    default: break;
  }
  // Other ids are looked up among the registered images. No hot spot is passed, so Qt takes the
  // centre of the picture.
  QImage image = loadBitmap(id);
  return image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(QPixmap::fromImage(image));
}

bool hasAccelerator(UINT id) {
  for (const auto& [tableId, entries] : TheTables().accelerators)
    for (const Accelerator& accel : entries)
      if (accel.id == id) return true;
  return false;
}

// Each field is filled from its own source, and what is not found stays empty.
CommandResource commandResource(UINT id) {
  CommandResource res;
  for (const auto& [menuId, entries] : TheTables().menus) {
    // The break leaves only this menu; a text that came back empty lets the next menu be tried.
    // The map is ordered, so among several menus with the command the lowest menu id wins.
    for (const MenuEntry& entry : entries)
      if (entry.id == id && entry.textId) {
        res.menuText = loadString(entry.textId);
        break;
      }
    if (!res.menuText.isEmpty()) break;
  }
  const QString prompt = loadString(id);
  // "Open a file\nOpen" gives the status tip "Open a file" and the tooltip "Open"; without a line
  // break the whole text is the status tip.
  const qsizetype newline = prompt.indexOf(u'\n');
  res.statusTip = newline < 0 ? prompt : prompt.left(newline);
  res.tooltip = newline < 0 ? QString() : prompt.mid(newline + 1);
  // A command found in no menu still gets a name, from its tooltip.
  if (res.menuText.isEmpty()) res.menuText = res.tooltip;
  for (const auto& [tableId, entries] : TheTables().accelerators)
    for (const Accelerator& accel : entries)
      if (accel.id == id) res.shortcuts.append(QKeySequence(accel.keys));
  // The first toolbar that yields an icon wins; the null check skips the others, so their strips
  // are not read for this command.
  for (auto& [toolbarId, toolbar] : TheTables().toolbars)
    for (const ToolbarButton& button : toolbar.buttons)
      if (button.id == id && res.icon.isNull() && !toolbar.imageFile.isEmpty()) {
        // A toolbar's strip is read once, not again for each of its buttons.
        if (!toolbar.read) toolbar.strip = QImage(toolbar.imageFile);
        toolbar.read = true;
        const QImage& strip = toolbar.strip;
        const int side = strip.height();
        // The height gives the side of each square. In a strip of 64 by 16, index 3 needs (3 + 1)
        // * 16 = 64 pixels and is cut at x = 48; index 4 would need 80 and yields no icon here.
        if (side > 0 && (button.image + 1) * side <= strip.width())
          res.icon = QIcon(QPixmap::fromImage(strip.copy(button.image * side, 0, side, side)));
      }
  return res;
}

} // namespace zui
