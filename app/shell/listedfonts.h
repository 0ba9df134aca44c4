// Fonts the system already lists: fontconfig knows an installed font file's
// families from its cache, without opening the file. Registering such a file
// with Qt instead reads every face of it, which for a CJK collection took a
// noticeable part of the start-up.
#pragma once

#include <QString>
#include <QStringList>

// The families of the faces fontconfig lists for the file, in face order;
// empty when fontconfig does not list the file.
QStringList listedFontFamilies(const QString& file);
