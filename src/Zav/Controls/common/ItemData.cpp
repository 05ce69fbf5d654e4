/*
 * Gives a bundle item its text, exchanging four built-in German names for texts loaded by id.
 */
#include "Controls/common/ItemData.h"

#include "uikit/Strings.h"

void CBuendelItemData::SetBundleName(const QString& name) {
  struct Builtin {
    const char16_t* name;
    UINT textId;
  };
  static constexpr Builtin kBuiltins[] = {{u"Neue Quellen", 376},
                                          {u"Favoriten", 377},
                                          {u"Quellenb\u00FCndelung", 378},
                                          {u"Alle Quellen alphabetisch", 379}};
  for (const Builtin& b : kBuiltins)
    if (name == QStringView(b.name)) {
      SetText(zui::loadString(b.textId));
      return;
    }
  SetText(name);
}
