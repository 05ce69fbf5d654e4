#pragma once
// Everything a component or its client needs from the runtime.
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComError.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComTypes.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/OleAuto.h"
#include "platform/com/PictureInterfaces.h"
#include "platform/com/StreamInterfaces.h"
#include "platform/com/Unknown.h"
