#include "toolmode.h"

int toolMode = ToolNone;
