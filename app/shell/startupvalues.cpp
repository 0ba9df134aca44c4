// The values that exist before main runs. They are defined together so that
// their initialisation order is the order written here; reading the prefix
// is the context's first use, so AppContext is built during program load.
#include "appcontext.h"
#include "outputnaming.h"
#include "settings.h"

#include <QDateTime>
#include <QStandardPaths>

QString documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
QString picturesDir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
QString todayString = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd"));
QString lastVideoPath;
QString savePrefix = outputnaming::usablePrefix(AppContext::instance()->readSetting(
    QString::fromLatin1(settingkeys::saveFilePrefix.key), QStringLiteral("MyScan")));
QString saveDir = documentsDir + QStringLiteral("/VozuraroVuredo");
QTranslator appTranslator;
