#pragma once
// The option pages that are made from the options' context alone: the
// program's page factory and the benchmark's make them here, so that both
// show the same pages. The drag-and-drop page takes the settings store and
// modes of its own and is made by its caller.
#include "FrameSupport/OptionPages.h"

#include <memory>

struct COptionsContext;

// The page, or null for one not made from the context.
std::unique_ptr<IOptionPage> MakeOptionPage(OptionPage page, const COptionsContext& context);
