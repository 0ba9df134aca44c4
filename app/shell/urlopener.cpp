#include "urlopener.h"

#include <QDesktopServices>

namespace urlopener {

namespace {

bool systemOpen(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

Opener& current()
{
    static Opener opener = systemOpen;
    return opener;
}

}  // namespace

bool open(const QUrl& url)
{
    return current()(url);
}

void setOpener(Opener opener)
{
    current() = opener ? std::move(opener) : Opener(systemOpen);
}

}  // namespace urlopener
