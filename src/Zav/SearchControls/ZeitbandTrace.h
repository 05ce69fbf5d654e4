#pragma once
// The time band's trace lines ("ZEITBAND --- ..." in the time band's trace
// category): filled only while that category is switched on.
#include "platform/AfxTime.h"
#include "platform/com/Com.h"

struct IZavSuchzeit;

void ZbTrace(const char16_t* line);
// format holds one "%s" for the time (or the date value).
void ZbTraceTime(const char16_t* format, IZavSuchzeit* time);
void ZbTraceDate(const char16_t* format, const COleDateTime& value);
