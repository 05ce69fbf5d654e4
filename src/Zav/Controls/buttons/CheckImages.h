#pragma once
// The images of check boxes and radio buttons in all their states, shared by
// every control that shows them (lists, trees, check boxes). Index: 0-3
// unchecked, 4-7 checked, 8-11 mixed, each normal, hot, pushed, disabled;
// a set may start with blank images (the trees use one).
#include "Controls/pictures/ImageList.h"

#include <memory>

class QWidget;

// Builds a set: the side is the font height of the window, at least minSize.
std::shared_ptr<CImageList> CreateCheckImages(const QWidget* window, bool twelveImages, int leadingBlanks, int minSize,
                                              bool crossed, bool radio);

// The shared sets, built on first use with the requesting window's font.
std::shared_ptr<const CImageList> GetCheckImageList(const QWidget* window, bool twelveImages, int leadingBlanks,
                                                    int minSize);
std::shared_ptr<const CImageList> GetCrossedCheckImageList(const QWidget* window);
std::shared_ptr<const CImageList> GetRadioImageList(const QWidget* window);
bool IsSharedImageList(const CImageList* list);
