#pragma once
// A picture object of the middleware's kind, as an attachment hands it out,
// filled with one colour. Built apart from the window code, whose colour
// helpers clash with the bitmap's.
#include "middleware/interfaces/IZavAnhang.h"

// One reference for the caller; null when the picture could not be made.
IPicture* MakeTestPicture(int width, int height);
