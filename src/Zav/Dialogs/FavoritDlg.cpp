#include "Dialogs/FavoritDlg.h"

#include "FrameManager/FormatText.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <utility>

namespace {
constexpr unsigned kStringNameMissing = 618, kStringExists = 619, kStringNameTooLong = 629;
}

FavouriteNameVerdict CheckFavouriteName(const QString& name, const QStringList& existing) {
  if (name.isEmpty()) return FavouriteNameVerdict::Empty;
  if (name.size() > kMaxFavouriteNameLength) return FavouriteNameVerdict::TooLong;
  if (existing.contains(name)) return FavouriteNameVerdict::Exists;
  return FavouriteNameVerdict::Take;
}

CFavoritDlg::CFavoritDlg(QStringList existing, QString name, QWidget* parent)
    : m_existing(std::move(existing)), m_name(std::move(name)), m_parent(parent) {}

bool CFavoritDlg::CheckName(bool askBeforeReplace) {
  while (!m_name.isEmpty() && m_name.back().isSpace()) m_name.chop(1);
  m_replaceIndex = -1;
  switch (CheckFavouriteName(m_name, m_existing)) {
    case FavouriteNameVerdict::Empty:
      zui::messageBox(m_parent, zui::loadString(kStringNameMissing), {}, MB_OK | MB_ICONWARNING);
      return false;
    case FavouriteNameVerdict::TooLong:
      zui::messageBox(m_parent, zui::FormatText(zui::loadString(kStringNameTooLong), kMaxFavouriteNameLength), {},
                      MB_OK | MB_ICONWARNING);
      return false;
    case FavouriteNameVerdict::Exists:
      m_replaceIndex = static_cast<int>(m_existing.indexOf(m_name));
      if (askBeforeReplace &&
          zui::messageBox(m_parent, zui::loadString(kStringExists), {}, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_replaceIndex = -1;
        return false;
      }
      return true;
    case FavouriteNameVerdict::Take: return true;
  }
  return false;
}
