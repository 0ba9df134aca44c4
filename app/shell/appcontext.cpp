/*
 * Fills the shared context in stages: the constructor sets the temporary paths, style sheets and
 * tile slots, while loadFonts and loadScreenGeometry add what needs the application object. A font
 * goes from file to family name to QFont: fontconfig is asked first, Qt registers the file only if
 * fontconfig lists nothing, and an empty family still gives a usable font.
 */
#include "appcontext.h"

#include "deskew.h"

#include "logger.h"
#include "privatetemp.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <fontconfig/fontconfig.h>

#include <map>

namespace {

// The two faces of the shared fonts, from Debian's fonts-noto-cjk.
const char kBoldFontFile[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
const char kMediumFontFile[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Without a sub-page rule no blue stretch is drawn before the handle, unlike in kSliderStyle.
const char kSliderStyleAtMin[] =
    "QSlider::handle:horizontal{width: 12px;height:12px;border:2px solid #0096D6;border-radius:8px;"
    "background-color:#FFF;}QSlider::groove:horizontal{height: 16px;border:2px solid #FFFFFF;"
    "border-radius:10px;background-color:#DCDCDC;}";

// The disabled rules use Qt's #AARRGGBB form: #800096D6 is the blue of #0096D6 at about half
// opacity.
const char kSliderStyle[] =
    "QSlider::handle:horizontal{width: 12px;height:12px;border:2px solid #0096D6;border-radius:8px;"
    "background-color:#FFF;}QSlider::handle:horizontal:disabled{width: 12px;height:12px;"
    "border:2px solid #800096D6;border-radius:8px;background-color:#FFF;}"
    "QSlider::groove:horizontal{height: 16px;border:2px solid #FFFFFF;border-radius:10px;"
    "background-color:#DCDCDC;}QSlider::sub-page:horizontal{border:2px solid #FFFFFF;"
    "border-top-left-radius:10px;border-bottom-left-radius:10px;background-color:#0096D6;}"
    "QSlider::sub-page:horizontal:disabled{border:2px solid #80FFFFFF;border-top-left-radius:10px;"
    "border-bottom-left-radius:10px;background-color:#800096D6;}";

const char kLineEditStyle[] = "background-color:#FFFFFF;border:1px solid #ABABAB;border-radius:4px;font-weight:400;";

const char kComboBoxStyle[] =
    "QComboBox{background-color: #FFFFFF;border: 1px solid #ABABAB;border-radius: 4px;"
    "padding: 8px 8px 8px 12px;font-weight:400;}QComboBox::drop-down{ width: 24px; border: none; "
    "border-radius: 4px; background-color: #FFFFFF; }QComboBox::down-arrow{ "
    "image: url(':/static/settings/xiala.png'); width: 24px; height: 24px; }"
    "QComboBox QAbstractItemView{ margin-top: 8px; background-color: #FFFFFF; border: none; "
    "border-radius: 8px; padding: 8px; outline: 0px; }QComboBox QAbstractItemView::item{"
    "height: 48px; border: none; padding-left: 8px;font-weight:400;}"
    "QComboBox QAbstractItemView::item:selected{color: #FFFFFF; background-color: #0096D6; "
    "border: 1px solid #0096D6; border-radius: 4px;font-weight:400;}";

}  // namespace

QString privateTempPath(const QString& name)
{
    return QString::fromStdString(privatetemp::path(name.toStdString()));
}

AppContext* AppContext::instance()
{
    // Constructed on the first call, so globals of other source files can use the context during
    // program load whatever their initialisation order.
    static AppContext context;
    return &context;
}

AppContext::AppContext()
{
    // Needs no running application: temp folder and literals only.
    pdfTempImagePath = privateTempPath(QStringLiteral("trelm_doc_cam_temp_scan_snapshot_pdf_image_file.jpg"));
    ocrTempImagePath = privateTempPath(QStringLiteral("a_ocr123.jpg"));
    sliderStyleAtMin = QString::fromLatin1(kSliderStyleAtMin);
    sliderStyle = QString::fromLatin1(kSliderStyle);
    lineEditStyle = QString::fromLatin1(kLineEditStyle);
    comboBoxStyle = QString::fromLatin1(kComboBoxStyle);
    frozenImagePath = privateTempPath(QStringLiteral("trelm_doc_cam_temp_dongjie_image_file.jpg"));
    // All six slots are made up front, whatever tileGridCount says. The file numbers start at 1,
    // so tileSlots[0] stores its snapshot in the file numbered 1.
    for (int n = 1; n <= 6; ++n) {
        TileSlot slot;
        slot.tempImagePath = privateTempPath(QStringLiteral("trelm_doccam_temp_+duibi_widget_%1_file.jpg").arg(n));
        tileSlots.append(slot);
    }
}

QString registerFontFamily(const QString& file)
{
    // An installed font is in Qt's font list already, through fontconfig.
    QStringList families = listedFontFamilies(file);
    if (families.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(file);
        // addApplicationFont answers -1 when it cannot load the file; the empty list then leads to
        // the warning below.
        families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    }
    if (families.isEmpty()) {
        LOGW("font not registered: %s", qPrintable(file));
        return QString();
    }
    // A CJK collection names one family per region; the program speaks Chinese.
    for (const QString& family : families) {
        // The leading space makes SC a word of its own, as in "Noto Sans CJK SC". A file without
        // such a family falls back to its first one.
        if (family.endsWith(QLatin1String(" SC")))
            return family;
    }
    return families.first();
}

QFont sharedFont(const QString& family, int pixelSize, bool bold)
{
    QFont font;  // the default family when registration failed
    if (!family.isEmpty())
        font.setFamily(family);
    // A size in pixels keeps the text the same height whatever the screen's DPI, which a point
    // size would not.
    font.setPixelSize(pixelSize);
    // Both faces carry the same family name here, so the weight picks the face.
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

// Each file is resolved once and its family reused for several sizes. If one cannot be registered,
// its fonts are still set, in the default family.
void AppContext::loadFonts()
{
    const QString bold = registerFontFamily(QString::fromLatin1(kBoldFontFile));
    const QString medium = registerFontFamily(QString::fromLatin1(kMediumFontFile));
    fontBold18 = sharedFont(bold, 18, true);
    fontMedium16 = sharedFont(medium, 16, false);
    fontBold16 = sharedFont(bold, 16, true);
    fontBold48 = sharedFont(bold, 48, true);
    fontMedium24 = sharedFont(medium, 24, false);
}

void AppContext::loadScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the sizes keep their earlier values, 0 at start-up.
    if (!screen)
        return;
    // The available area leaves out panels and docks where the platform reports them, so it can be
    // smaller than the screen.
    const QRect area = screen->availableGeometry();
    screenWidth = screenWidthInitial = area.width();
    screenHeight = screenHeightInitial = area.height();
}

QImage AppContext::deskewImage(QImage& page)
{
    return deskew::deskewImage(page);
}

// The pattern holds nothing but the file path, so fontconfig returns the faces it lists for that
// file, each reduced to its family and index.
QStringList listedFontFamilies(const QString& file)
{
    // fontconfig works with file names as bytes, hence the file system's encoding. The array must
    // outlive the call that reads its pointer.
    const QByteArray path = QFile::encodeName(file);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.constData()));
    // The null ends the variable argument list and must stay last.
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_INDEX, nullptr);
    FcFontSet* faces = FcFontList(nullptr, pattern, wanted);
    // The caller owns both the object set and the pattern; the returned font set does not depend
    // on them, so they can go before it is read.
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    std::map<int, QString> byIndex;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        // A face without an index keeps the 0 set above.
        FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &index);
        // The map sorts the faces, since fontconfig promises no order: indices 2, 0, 1 come out as
        // 0, 1, 2. If an index repeats, emplace keeps the first family. The name is copied here
        // because family points into the font set, which is destroyed below.
        byIndex.emplace(index, QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    if (faces)
        FcFontSetDestroy(faces);
    QStringList families;
    for (const auto& face : byIndex)
        families << face.second;
    return families;
}
