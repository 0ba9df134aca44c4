// Which decoded texts the code pane offers to open, and as what address.
#pragma once

#include <QString>
#include <QUrl>

// The web address a decoded text is: an http or https URL with a host,
// written with its scheme in small letters. Decoded text is outside input,
// so files, desktop entries and other schemes are never opened. An empty
// URL for any other text.
QUrl openableWebLink(const QString& text);

inline bool isOpenableWebLink(const QString& text)
{
    return !openableWebLink(text).isEmpty();
}
