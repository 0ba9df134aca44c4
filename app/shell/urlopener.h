// Opening a web address in the system's browser. Tests put their own opener
// in place, so none starts a real browser.
#pragma once

#include <QUrl>

#include <functional>

namespace urlopener {

// True when a browser was asked to open the address.
bool open(const QUrl& url);

// An empty function restores the system's opener.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

}  // namespace urlopener
