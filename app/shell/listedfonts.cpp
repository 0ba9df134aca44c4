/*
 * Asks fontconfig for the faces whose file matches the path, then sorts their family names by face
 * index.
 */
#include "listedfonts.h"

#include <fontconfig/fontconfig.h>

#include <QFile>

#include <map>

QStringList listedFontFamilies(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.constData()));
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_INDEX, nullptr);
    FcFontSet* faces = FcFontList(nullptr, pattern, wanted);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    // Keyed by face index, so walking the map gives face order whatever order fontconfig answers
    // in. An index that comes twice keeps its first family.
    std::map<int, QString> byIndex;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &index);
        // The family pointer belongs to the font set, so the text is copied before the set is
        // destroyed.
        byIndex.emplace(index, QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    if (faces)
        FcFontSetDestroy(faces);
    QStringList families;
    for (const auto& face : byIndex)
        families << face.second;
    return families;
}
