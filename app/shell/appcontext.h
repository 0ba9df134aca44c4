// The program's one process-wide context: shared fonts, screen size, temp
// file paths, shared style sheets, the flags several windows consult, the
// comparison tiles and the current text style, plus the settings store, the
// output file naming and the palette helpers. Everything here is used on the
// GUI thread only, so nothing is locked.
#pragma once

#include <QImage>

#include <QColor>
#include <QFont>
#include <QLine>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <utility>

struct WenziPizhuStruct;  // one text annotation, tools/annotationrecords.h

// One comparison tile.
struct TileSlot {
    bool hasImage = false;
    bool live = false;
    QString tempImagePath;  // where a snapshot placed in this tile is stored
    QString imagePath;      // the picture shown; empty = none
};

// The current text-annotation style. Colours are palette indices.
struct TextStyle {
    QString fontFamily = QStringLiteral("Arial");
    int fontSize = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int textColorIndex = 14;
    int backgroundColorIndex = 0;
    // Set once the teacher picks a text colour; until then the text colour
    // of a new text follows the ground it is written on.
    bool textColorChosen = false;
};

// Where one text annotation is drawn on screen.
struct TextObjRects {
    QRect box;        // filled with the background colour
    QPoint origin;    // drawText origin; its y is the baseline
    QLine underline;  // null when the annotation is not underlined
};

class AppContext {
public:
    // Built on first use (during program load, before the application
    // object exists) and kept until exit.
    static AppContext* instance();

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Start-up loaders, called by main once the application object exists.
    void loadFonts();
    void loadScreenGeometry();

    // Settings store: one INI file parsed once, written through at every
    // write, values as text.
    static QString readSetting(const QString& key, const QString& defaultValue);
    static void writeSetting(const QString& key, const QString& value);

    // Output file naming (see outputnaming.h for the rules).
    void loadSaveSettings();
    QString snapshotSavePath();
    QString scanExportSavePath(int format);  // 0 JPEG .. 6 text
    QString autoScanSavePath(int format);
    QString videoSavePath();  // also stored in lastVideoPath
    QString ttsSavePath();

    // Straightens a scanned page before recognition (see deskew.h).
    static QImage deskewImage(QImage& page);

    // Palette, skin and text-object helpers (see palette.h).
    QString colorNameAt(int index) const;
    std::pair<QString, QString> textColorNames() const;  // text, background
    int paletteIndexOf(const QColor& colour) const;
    QColor penColor() const;
    int penWidth() const;
    QString skinColour() const;
    QFont textObjFont(const WenziPizhuStruct& obj) const;
    TextObjRects textObjRects(const WenziPizhuStruct& obj) const;
    QPen textObjPen(const WenziPizhuStruct& obj) const;

    QFont fontBold18;
    QFont fontMedium16;
    QFont fontBold16;
    QFont fontBold48;
    QFont fontMedium24;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenWidthInitial = 0;
    int screenHeightInitial = 0;
    QString pdfTempImagePath;
    QString ocrTempImagePath;
    int viewBaseWidth = 0;
    int viewBaseHeight = 0;
    QString sliderStyleAtMin;
    QString sliderStyle;
    QString lineEditStyle;
    QString comboBoxStyle;
    bool cameraOpen = false;
    bool liveFrozen = false;
    bool scanFrozen = false;
    QString frozenImagePath;
    bool recordingCamera = false;
    bool recordingAny = false;
    bool recordingSound = false;  // the running recording records an audio input
    bool recordingActive = false;
    int deviceKind = 0;  // 0 = the USB camera, the only kind opened
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int tileGridCount = 2;
    QList<TileSlot> tileSlots;
    int pageMode = 0;  // 0 present page, 1 scan page
    TextStyle textStyle;

private:
    AppContext();
};

// The path of a file in the program's private temporary folder, or an empty
// text when that folder cannot be made safe.
QString privateTempPath(const QString& name);

// Registers a font file (one fontconfig lists needs no registering); returns
// its family, or an empty text when the file cannot be registered.
QString registerFontFamily(const QString& file);
// A shared font of the family at the pixel size; the default family when
// family is empty, so a missing font file still leaves usable fonts.
QFont sharedFont(const QString& family, int pixelSize, bool bold);

// Fonts the system already lists: fontconfig knows an installed font file's
// families from its cache, without opening the file. Registering such a file
// with Qt instead reads every face of it, which for a CJK collection took a
// noticeable part of the start-up. The families of the faces fontconfig
// lists for the file, in face order; empty when fontconfig does not list
// the file.
QStringList listedFontFamilies(const QString& file);

// Process-wide values set during program load, before main runs (defined
// together, in this order, in startupvalues.cpp).
extern QString documentsDir;
extern QString picturesDir;
extern QString todayString;        // start-up date "yyyy_MM_dd", never refreshed
extern QString lastVideoPath;      // what videoSavePath returned last
extern QString savePrefix;         // custom file-name prefix
extern QString saveDir;            // save folder, '/' separators, no trailing '/'
extern QTranslator appTranslator;  // the run-time language switch's translator

// Naming rule and counter, loaded by loadSaveSettings.
extern int saveType;  // 0 date + counter, 1 prefix + counter, 2 ask every time
extern int saveNum;   // the counter the next counted file receives
