#include "platform/system.h"
#include "script/app/entry.h"

int main() { return marvenneMain(); }
