// The present page's active tool: 0 none, 2 recording, 3 text, 4 pen, 5 mask.
// Stored numbers: never renumber.
#pragma once

extern int toolMode;
