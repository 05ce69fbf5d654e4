#pragma once
// A view of the visualisations saved as the user chose in the output
// options: its picture as a BMP of the chosen width, in the view's
// proportion, beside the target's file (a regular file only), then its
// description text into the target's file when the options ask for text.
#include <QSize>
#include <QString>

class COutputTarget;
class IGenericVisualisationWnd;

namespace zvisexp {

// view: null or of no size writes no picture. 0 when done, kOutputDeclined
// when the user kept an existing file, negative on a failure the target recorded.
int SaveViewAs(COutputTarget& target, IGenericVisualisationWnd* view, QSize viewSize, const QString& legend);

} // namespace zvisexp
