#pragma once

#include <string>

// The shortest decimal text that reads back as the same float ("0.005", not
// "0.004999999888"), with a point whatever the process locale says. Not-a-number and the
// infinities are written "nan", "inf" and "-inf".
std::string floatText(float value);

// The double nearest to floatText(value): what a JSON document should hold for a float so that
// it prints as the shortest text and still reads back as the same float.
double floatForJson(float value);
