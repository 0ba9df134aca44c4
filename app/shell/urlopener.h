// Opening a web address in the system's browser, and telling when none took
// it: Qt's opener reports success as soon as xdg-open has started, even when
// xdg-open then finds no browser. Tests put their own opener in place, so
// none starts a real browser.
#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace urlopener {

// Asks the system's browser to open the address. When none takes it (no
// xdg-open and no browser Qt knows, or xdg-open failing), notOpened runs
// later on context's thread; never once context is gone. The GUI thread is
// not held up meanwhile.
void open(const QUrl& url, QObject* context, std::function<void()> notOpened);

// A test's opener: true when it took the address. An empty function
// restores the system's opener.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

}  // namespace urlopener
