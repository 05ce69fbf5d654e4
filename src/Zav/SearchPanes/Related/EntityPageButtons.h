#pragma once
// The paging buttons' pictures: four states side by side (normal, hot,
// pressed, disabled), an arrow to the left or to the right.
#include <QImage>

QImage EntityPageStrip(bool forward);
