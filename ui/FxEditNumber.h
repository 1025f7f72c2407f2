#pragma once

// Numbers in the edits of parameter controls: printed "%*.*f" and read as atof would, both
// in the C locale whatever the process locale is, so presets typed on one machine read
// the same on another.

#include <cstddef>

// value with precision decimals, right-aligned in width characters, into out (size bytes).
void FxFormatEditNumber(char* out, std::size_t size, int width, int precision, double value);
// The leading number of text (blanks skipped); 0 when there is none.
double FxParseEditNumber(const char* text);
