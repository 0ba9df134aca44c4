/*
 * Counts the maker's cameras by device name and turns a change in that count into calls on the
 * caller's actions. It keeps no count itself: check takes the last one and returns the new one.
 */
#include "camerapresence.h"

#include <QDebug>

#include "appcontext.h"
#include "settings.h"
#include "dorvix.h"

namespace camerapresence {

const QString kMakerVendorId = QStringLiteral("e3a9");

QStringList deviceNames()
{
    QStringList names;
    for (const std::string& name : dorvixDeviceNames())
        names << QString::fromStdString(name);
    return names;
}

int makerCount(const QStringList& names)
{
    int n = 0;
    for (const QString& name : names) {
        if (name.contains(kMakerVendorId, Qt::CaseSensitive))
            ++n;
    }
    return n;
}

int check(int lastCount, const QStringList& names, const Actions& actions)
{
    const int n = makerCount(names);
    if (n < lastCount) {
        qDebug() << "device lose------------------";
        // Closing comes first, so that setDeviceExist(true) can open a remaining camera afresh.
        actions.closeCamera();
        // With a camera left, open it rather than claim there is none.
        actions.setDeviceExist(n > 0);
    } else if (lastCount == 0 && n > 0) {
        qDebug() << "device add------------------";
        actions.setDeviceExist(true);
    }
    // The caller must pass this in as the next lastCount, or the same change is acted on again.
    return n;
}

int pageResolutionIndex(int pageIndex)
{
    return readResolutionIndex(pageIndex != 0 ? settingkeys::resolutionScan : settingkeys::resolutionTeaching, 0);
}

}  // namespace camerapresence
