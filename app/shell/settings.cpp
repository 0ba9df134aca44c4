#include "settings.h"

#include "appcontext.h"
#include "logger.h"
#include "savefailure.h"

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
    // Telling the user of a failed write, once until a write works again.
    std::function<void(const QString&)> failureHandler;
    bool failureTold = false;
    QString untoldFailure;  // for the first handler set

    static QSettings* make()
    {
        return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"),
                             QStringLiteral("tavrenix3400"));
    }

    QSettings& open()
    {
        if (!settings)
            settings = make();
        return *settings;
    }

    // A store keeps the first error it met for good, so a failed write
    // would hide whether the next one worked. A fresh one is made before
    // the old goes: both share Qt's copy of the file, and with it the
    // changes not yet written.
    void renewAfterFailure()
    {
        if (!settings || settings->status() == QSettings::NoError)
            return;
        QSettings* failed = settings;
        settings = make();
        delete failed;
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
    std::function<void(const QString&)> tell;
    QString notice;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.renewAfterFailure();
        QSettings& settings = s.open();
        settings.setValue(key, value);
        settings.sync();
        if (settings.status() == QSettings::NoError) {
            s.failureTold = false;
            s.untoldFailure.clear();
            return;
        }
        LOGW("settings not written: %s", qPrintable(settings.fileName()));
        if (s.failureTold)
            return;
        s.failureTold = true;
        notice = savefailure::settingsNotice(settings.fileName());
        if (s.failureHandler)
            tell = s.failureHandler;
        else
            s.untoldFailure = notice;
    }
    if (tell)
        tell(notice);
}

void setSettingsFailureHandler(std::function<void(const QString& notice)> handler)
{
    Store& s = store();
    QString untold;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.failureHandler = handler;
        if (handler)
            untold.swap(s.untoldFailure);
    }
    if (!untold.isEmpty())
        handler(untold);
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
