// Which decoded texts the code page may open.
#pragma once

#include <QString>

// True for an http or https URL with a host; decoded text is outside input,
// so files, desktop entries and other schemes are never opened.
bool isOpenableWebLink(const QString& text);
