// The script log's formatter. A LogGlobal format comes from content, so it is
// never handed to printf: "%s" takes the argument's text (once: there is one
// argument), "%%" is one percent sign, and anything else, other conversions
// included, is written as it stands. No format can read or write memory.
#pragma once
#include <string>

std::string formatLogText(const char* format, const char* argument);
