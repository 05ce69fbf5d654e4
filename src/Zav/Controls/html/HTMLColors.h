#pragma once
// The colour names the HTML font tag understands.
#include <QString>

// "#rrggbb" of a colour name (case ignored), or an empty text.
QString HtmlColorValue(const QString& name);
int HtmlColorCount();
