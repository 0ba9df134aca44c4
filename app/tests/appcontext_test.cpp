// The application context as the program sees it: built during program load,
// its temp paths in the private folder, its fonts loaded later by main.
#include "appcontext.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString privateFolder()
{
    return QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/tavrenix");
}

}  // namespace

// Must run before anything creates the application object.
TEST(AppContextAtLoad, BuiltBeforeTheApplicationWithStartValues)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const AppContext* ctx = AppContext::instance();
    EXPECT_EQ(ctx->screenWidth, 0);
    EXPECT_EQ(ctx->screenHeight, 0);
    EXPECT_FALSE(ctx->cameraOpen || ctx->liveFrozen || ctx->scanFrozen);
    EXPECT_FALSE(ctx->recordingCamera || ctx->recordingAny || ctx->recordingActive);
    EXPECT_EQ(ctx->deviceKind, 0);
    EXPECT_EQ(ctx->tileGridCount, 2);
    EXPECT_EQ(ctx->pageMode, 0);

    const TextStyle& t = ctx->textStyle;
    EXPECT_EQ(t.fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(t.fontSize, 24);
    EXPECT_FALSE(t.bold || t.italic || t.underline);
    EXPECT_EQ(t.textColorIndex, 14);
    EXPECT_EQ(t.backgroundColorIndex, 0);

    // Values set before main: the prefix read from (absent) settings, the date once.
    EXPECT_EQ(savePrefix, QStringLiteral("MyScan"));
    EXPECT_EQ(todayString, QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")));
    EXPECT_EQ(saveDir, documentsDir + QStringLiteral("/VozuraroVuredo"));
    EXPECT_TRUE(lastVideoPath.isEmpty());
}

TEST(AppContextAtLoad, TempFilesLiveInThePrivateFolder)
{
    const AppContext* ctx = AppContext::instance();
    const QString dir = privateFolder();
    EXPECT_EQ(ctx->frozenImagePath, dir + QStringLiteral("/trelm_doc_cam_temp_dongjie_image_file.jpg"));
    EXPECT_EQ(ctx->pdfTempImagePath, dir + QStringLiteral("/trelm_doc_cam_temp_scan_snapshot_pdf_image_file.jpg"));
    EXPECT_EQ(ctx->ocrTempImagePath, dir + QStringLiteral("/a_ocr123.jpg"));
    ASSERT_EQ(ctx->tileSlots.size(), 6);
    for (int n = 1; n <= 6; ++n) {
        const TileSlot& slot = ctx->tileSlots.at(n - 1);
        EXPECT_EQ(slot.tempImagePath, dir + QStringLiteral("/trelm_doccam_temp_+duibi_widget_%1_file.jpg").arg(n));
        EXPECT_FALSE(slot.hasImage || slot.live);
        EXPECT_TRUE(slot.imagePath.isEmpty());
    }
}

TEST(AppContextStartup, FontsAndScreenSize)
{
    static int argc = 1;
    static char name[] = "appcontext_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    AppContext* ctx = AppContext::instance();
    ctx->loadFonts();
    ctx->loadScreenGeometry();

    const struct {
        const QFont* font;
        int px;
        bool bold;
    } fonts[] = {
        {&ctx->fontBold18, 18, true}, {&ctx->fontMedium16, 16, false}, {&ctx->fontBold16, 16, true},
        {&ctx->fontBold48, 48, true}, {&ctx->fontMedium24, 24, false},
    };
    for (const auto& f : fonts) {
        EXPECT_EQ(f.font->pixelSize(), f.px);
        EXPECT_TRUE(f.font->family().startsWith(QStringLiteral("Noto Sans CJK"))) << qPrintable(f.font->family());
        // The face actually used is the one named, not a substitute.
        EXPECT_EQ(QFontInfo(*f.font).family(), f.font->family());
        EXPECT_EQ(QFontInfo(*f.font).bold(), f.bold) << f.px;
    }

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(area.width(), 0);
    EXPECT_EQ(ctx->screenWidth, area.width());
    EXPECT_EQ(ctx->screenHeight, area.height());
    EXPECT_EQ(ctx->screenWidthInitial, area.width());
    EXPECT_EQ(ctx->screenHeightInitial, area.height());

    // The installed fonts came from fontconfig's list, unread; a font file it
    // does not list is registered with Qt.
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(0).isEmpty());
    EXPECT_EQ(listedFontFamilies(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc")).value(2),
              QStringLiteral("Noto Sans CJK SC"));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("private.ttf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"), copy));
    EXPECT_TRUE(listedFontFamilies(copy).isEmpty());
    EXPECT_EQ(registerFontFamily(copy), QStringLiteral("Liberation Sans"));

    // A font file that cannot be registered leaves a usable default font.
    const QString missing = registerFontFamily(QStringLiteral("/nonexistent/font.ttf"));
    EXPECT_TRUE(missing.isEmpty());
    const QFont fallback = sharedFont(missing, 18, true);
    EXPECT_EQ(fallback.family(), QFont().family());
    EXPECT_EQ(fallback.pixelSize(), 18);
}
