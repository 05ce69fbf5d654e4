/*
 * Tries the rules in order and returns at the first that applies. With kiv set a colour is sure to
 * come back, so the source groups count only without it.
 */
#include "HitList/Control/NevoRowColors.h"

#include <QStringList>

std::optional<COLORREF> NevoRowTextColor(const NevoColorSettings& settings, char typ, const QString& source, bool kiv,
                                         int priority) {
  if (settings.showTaskColor && settings.present && (typ == 'R' || typ == 'I')) return settings.taskColor;
  if (settings.mailColorOn && typ == 'E') return settings.mailColor;
  if (kiv) return priority >= 1 && priority <= 6 ? settings.prioColors[static_cast<std::size_t>(priority - 1)]
                                                 : settings.windowText;
  if (source.isEmpty()) return std::nullopt;
  // A name listed in two groups takes the colour of the lower-numbered one.
  for (std::size_t g = 0; g < settings.groupSources.size(); ++g)
    for (const QString& name : settings.groupSources[g].split(u'|', Qt::SkipEmptyParts))
      if (name.trimmed().compare(source, Qt::CaseInsensitive) == 0) return settings.groupColors[g];
  return std::nullopt;
}
