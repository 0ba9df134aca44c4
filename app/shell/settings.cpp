#include "settings.h"

#include "appcontext.h"
#include "logger.h"

#include <QSettings>

#include <climits>
#include <mutex>

namespace {

// One store for the whole run, so its parsed copy of the file is never
// dropped and parsed again. Before a read the store looks at the file's size
// and time: a file changed by another program is taken in, an unchanged one
// costs no parsing. Every write is synced, so it is on disk when
// writeSetting returns. The store is never destroyed: nothing is pending in
// it at exit, and Qt's own file cache may be gone by then.
struct Store {
    std::mutex mutex;
    QSettings* settings = nullptr;

    QSettings& open()
    {
        if (!settings)
            settings = new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"),
                                     QStringLiteral("tavrenix3400"));
        return *settings;
    }
};

Store& store()
{
    static Store instance;
    return instance;
}

}  // namespace

QString AppContext::readSetting(const QString& key, const QString& defaultValue)
{
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    QSettings& settings = s.open();
    settings.sync();  // a look at the file; parsed again only when it changed
    return settings.value(key, defaultValue).toString();
}

void AppContext::writeSetting(const QString& key, const QString& value)
{
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    QSettings& settings = s.open();
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        LOGW("settings not written: %s", qPrintable(settings.fileName()));
}

void writeSetting(const SettingKey& key, const QString& value)
{
    AppContext::writeSetting(QString::fromLatin1(key.key), value);
}

int readIntSetting(const QString& key, int defaultValue, int min, int max)
{
    bool ok = false;
    const int value = AppContext::readSetting(key, QString::number(defaultValue)).toInt(&ok);
    return ok && value >= min && value <= max ? value : defaultValue;
}

int readIntSetting(const SettingKey& key, int min, int max)
{
    return readIntSetting(QString::fromLatin1(key.key), QString::fromLatin1(key.defaultValue).toInt(), min, max);
}

int readResolutionIndex(const SettingKey& key, int listSize)
{
    const int stored = readIntSetting(key, INT_MIN, INT_MAX);
    return listSize > 0 ? qBound(0, stored, listSize - 1) : stored;
}
