#include "settings.h"

#include "appcontext.h"
#include "logger.h"

#include <QSettings>

#include <memory>

namespace {

// The store keeps nothing in memory: every call opens the file afresh, so the
// last writer wins and every write is on disk when it returns.
std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmor"),
                                       QStringLiteral("tavrenix3400"));
}

}  // namespace

QString AppContext::readSetting(const QString& key, const QString& defaultValue)
{
    return openStore()->value(key, defaultValue).toString();
}

void AppContext::writeSetting(const QString& key, const QString& value)
{
    const auto store = openStore();
    store->setValue(key, value);
    store->sync();
    if (store->status() != QSettings::NoError)
        LOGW("settings not written: %s", qPrintable(store->fileName()));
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

int readResolutionIndex(const SettingKey& key)
{
    // No camera lists more modes than this; a larger number is a damaged file.
    constexpr int kMostModes = 64;
    return readIntSetting(key, 0, kMostModes - 1);
}
