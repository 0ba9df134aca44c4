// Test helper: an empty settings store for the test's own config folder.
#pragma once

#include <QFile>
#include <QSettings>

// Empties the store through Qt's settings cache, then removes the file.
// Deleting the file alone can leave Qt's parsed copy in use when the file is
// written again within the same second.
inline void resetSettings()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"),
                    QStringLiteral("tavrenix3400"));
    store.clear();
    store.sync();
    QFile::remove(store.fileName());
}
