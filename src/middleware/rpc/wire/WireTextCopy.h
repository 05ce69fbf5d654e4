#pragma once
// Which copies of the grow encoder's text loop this build has (internal to the
// codec).
//
// ZAV_TEXT_IN_ONE_PASS: texts are copied in 32-byte chunks until the
// terminator shows, reading ahead of it within the text's page. Sanitizer
// builds measure every text first instead, as they would report the reads ahead.
//
// ZAV_TEXT_COPY_AVX2: the one pass of a growing message is compiled a second
// time for processors with AVX2 (WireEncoderAvx2.cpp), where a chunk is one
// load, one store and one compare instead of two of each. The build targets any
// x86-64, so the program picks that pass at run time (WireAvx2GrowPassChosen).
// GCC only: clang would need its own way to compile the second copy.
#if defined(__SSE2__) && !defined(__SANITIZE_ADDRESS__)
#include <emmintrin.h>
#define ZAV_TEXT_IN_ONE_PASS 1
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#include <immintrin.h>
#define ZAV_TEXT_COPY_AVX2 1
#endif
#endif
