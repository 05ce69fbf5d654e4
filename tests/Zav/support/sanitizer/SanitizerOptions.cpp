// Sanitizer settings of a UI test executable whose group needs no leak suppression.
#include "AsanOptions.h"
