#pragma once
// The template box's pictures by number: what a template alerts by, a
// general template, a group.
#include <QImage>

#include <memory>

// Picture number n (0 to 21); null for any other number.
std::shared_ptr<const QImage> TemplatePicture(int number);
