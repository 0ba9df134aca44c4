// The pop-ups of the pen and text tools on their own: the undo dialog's
// states, the colour swatches, the pen palette and the text style bar, each
// driven by clicks and hovers on its named controls.
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include "appcontext.h"
#include "chexiaodialog.h"
#include "huabidialog.h"
#include "settings_reset.h"
#include "tishidialog.h"
#include "wenzidialog.h"
#include "yansedialog.h"
#include "toolmode.h"

namespace {

// Finds a control by object name and by type, so a QPushButton or QLabel needs its type spelled
// out. A missing control aborts the whole run with its name, which lets callers use the pointer
// unchecked.
template <typename T = QToolButton>
T* child(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(name);
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Compares rendered pixels, because QIcon has no equality operator. Both sides are drawn at 24x24
// so that the images are comparable; two empty icons would compare equal as well.
bool sameIcon(const QAbstractButton* button, const QString& file)
{
    return button->icon().pixmap(24, 24).toImage() == QIcon(file).pixmap(24, 24).toImage();
}

// Delivers the hover directly and synchronously, so a tip can be checked on the very next line.
// The real cursor does not move.
void hover(QWidget* widget)
{
    // The arguments are the new position, then the old one: from outside the widget to a point
    // inside it.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(2, 2), QPointF(-1, -1));
    QCoreApplication::sendEvent(widget, &enter);
}

void unhover(QWidget* widget)
{
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &leave);
}

// Where a shown tip must stand: centred over the anchor, 20 px above it.
void verifyTipOver(const QLabel* tip, int anchorCentreX, int anchorTop, const QString& text)
{
    // A failed check returns from this helper only. The calling test is marked as failed but runs
    // on.
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), text);
    // One pixel of slack absorbs integer halving: a tip 45 px wide has its centre at 22.5, but 45
    // / 2 gives 22.
    QVERIFY(qAbs(tip->x() + tip->width() / 2 - anchorCentreX) <= 1);
    // y plus height is the first row below the tip, so for a control whose top is at 540 the sum
    // must be 520.
    QCOMPARE(tip->y() + tip->height(), anchorTop - 20);
}

}  // namespace

// Each test builds its own dialogs, but they all work on shared state: the text style in
// AppContext, the pen values behind annotation() and the stored settings. A test therefore sets
// the values it depends on before it builds a dialog, and cleanup() puts the shared state back
// afterwards.
class ToolDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers the compiled-in resources by hand, which is needed when they are linked from a
        // static library. It has to come before the first dialog loads an icon from ":/static".
        Q_INIT_RESOURCE(static);
        // cleanup() runs only after a test, so the first one needs its reset here.
        resetSettings();
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
    }

    // Runs after every test function and after each data row, also when a check failed, so a
    // chosen colour or width cannot leak into the next one.
    void cleanup()
    {
        AppContext::instance()->textStyle = TextStyle();
        annotation().reset();
        resetSettings();
    }

    void undoDialogShowsStatesAndStaysUsable()
    {
        ChexiaoDialog dialog;
        auto* undo = child<QPushButton>(dialog, "chexiao");
        auto* redo = child<QPushButton>(dialog, "huifu");
        auto* clear = child<QPushButton>(dialog, "qingkong");
        QCOMPARE(clear->text(), QString(" Clear All"));
        // Guards the icon comparisons below, since two icons that both failed to load would look
        // the same.
        QVERIFY(!undo->icon().isNull());
        QVERIFY(sameIcon(undo, ":/static/chexiao/chexiao1.png"));

        // The flags stand for undo, redo and clear, in that order: the files ending in 2 are the
        // enabled look, those ending in 1 the disabled one.
        dialog.setButtonState(true, false, true);
        QVERIFY(sameIcon(undo, ":/static/chexiao/chexiao2.png"));
        QVERIFY(sameIcon(redo, ":/static/chexiao/huifu1.png"));
        QVERIFY(sameIcon(clear, ":/static/chexiao/clear2.png"));
        QVERIFY(clear->styleSheet().endsWith("color:#FF3900;"));
        QVERIFY(!sameIcon(undo, ":/static/chexiao/chexiao1.png"));  // on and off differ

        // The spies are attached once and keep counting to the end, so the later counts of 1 also
        // prove that the clicks in the disabled state added nothing.
        QSignalSpy undone(&dialog, &ChexiaoDialog::sendClickChexiao);
        QSignalSpy redone(&dialog, &ChexiaoDialog::sendClickHuifu);
        QSignalSpy cleared(&dialog, &ChexiaoDialog::sendClickQingkong);
        // Undo and clear must swallow clicks in this state, while redo still reports them.
        dialog.setButtonState_none();
        QVERIFY(clear->styleSheet().endsWith("font-weight:400;color:#ABABAB;"));
        QTest::mouseClick(undo, Qt::LeftButton);
        QTest::mouseClick(clear, Qt::LeftButton);
        QTest::mouseClick(redo, Qt::LeftButton);  // redo is never disabled
        // Counts cannot be negative, so a sum of zero means that neither signal was sent.
        QCOMPARE(undone.count() + cleared.count(), 0);
        QCOMPARE(redone.count(), 1);

        // The real state after a page-switch preset makes the buttons work again.
        dialog.setButtonState(true, false, true);
        QTest::mouseClick(undo, Qt::LeftButton);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(undone.count(), 1);
        QCOMPARE(cleared.count(), 1);
    }

    // The mode picks which stored index the pop-up reads and writes. Mode 1 is the only one that
    // offers "no colour", and its pop-up is 56 px wider (368 against 312).
    void colourPopupStoresByModeBeforeReporting_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("choice");
        QTest::newRow("text colour") << 0 << 312 << 6;
        QTest::newRow("background, no colour") << 1 << 368 << 0;
        QTest::newRow("pen colour") << 2 << 312 << 13;
    }

    // Receivers of yanse_change read the colour from the shared state, so the new index has to be
    // stored before the signal goes out. The test reads the store from inside the signal to prove
    // that order.
    void colourPopupStoresByModeBeforeReporting()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, choice);
        TextStyle& style = AppContext::instance()->textStyle;
        // All three indices start at 3, so the outline check on color_3 holds for every mode, and
        // each row's choice (6, 0 or 13) is a real change.
        style.textColorIndex = 3;
        style.backgroundColorIndex = 3;
        annotation().setPenColorIndex(3);
        // Reads the index that belongs to the mode at the moment of the call, not a copy taken
        // now.
        auto stored = [&] {
            return mode == 0   ? style.textColorIndex
                   : mode == 1 ? style.backgroundColorIndex
                               : annotation().penColorIndex();
        };

        YanseDialog popup(nullptr, mode);
        QCOMPARE(popup.width(), width);
        QCOMPARE(popup.height(), 116);
        auto* none = child(popup, "color_0");
        // The "no colour" swatch exists in every mode. In modes 0 and 2 it is expected to lie
        // outside the pop-up's rectangle, at least in part, rather than to be missing.
        QCOMPARE(popup.rect().contains(none->geometry()), mode == 1);
        // The stored colour is outlined at opening.
        QCOMPARE(child(popup, "color_3")->styleSheet(), QString("background-color:#FFD600;border:2px solid #000;"));

        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // No swatch has the index -1, so this value surviving means that the signal never came.
        int seen = -1;
        // The connection is direct, so the lambda runs while the signal is being sent and sees
        // what any receiver would see.
        connect(&popup, &YanseDialog::yanse_change, this, [&] { seen = stored(); });
        QTest::mouseClick(popup.swatches[choice], Qt::LeftButton);
        QCOMPARE(seen, choice);
        // Choosing a colour also closes the pop-up, and the outline moves from the old swatch to
        // the new one.
        QVERIFY(!popup.isVisible());
        QVERIFY(popup.swatches[choice]->styleSheet().endsWith(";border:2px solid #000;"));
        QCOMPARE(child(popup, "color_3")->styleSheet(), QString("background-color:#FFD600"));
    }

    void penPaletteStartsWithPenAndMiddleWidth()
    {
        // Both values differ from the expected start, so the checks pass only if building the
        // palette overwrites them: type 5 becomes 1 and width 1 becomes 3.
        annotation().setPenType(5);
        annotation().setPenWidthIndex(1);
        HuabiDialog palette;
        QCOMPARE(annotation().penType(), 1);
        QCOMPARE(annotation().penWidthIndex(), 3);
        QCOMPARE(child(palette, "btn_huabi")->styleSheet(), QString("border:2px solid #231F20;border-radius:20px"));
        QCOMPARE(child(palette, "btn_bicu_3")->styleSheet(), QString("border:2px solid #231F20;border-radius:20px"));
        // A button that is not chosen has a frame only under the pointer. Qt reads #80231F20 as
        // alpha first, so this is the chosen frame's colour at about half opacity.
        QCOMPARE(child(palette, "btn_zhixian")->styleSheet(),
                 QString("QToolButton::hover{border:2px solid #80231F20;border-radius:20px}"));

        QSignalSpy shapes(&palette, &HuabiDialog::huabi_signals_type);
        QSignalSpy widths(&palette, &HuabiDialog::huabi_signals_width);
        QSignalSpy colours(&palette, &HuabiDialog::huabi_signals_color);
        QTest::mouseClick(child(palette, "btn_kongxinjuxing"), Qt::LeftButton);
        QTest::mouseClick(child(palette, "btn_bicu_5"), Qt::LeftButton);
        // The signal carries the drawing type, while the shared state keeps the button's number:
        // this one click gives DrawHollowRect here and 6 below.
        QCOMPARE(shapes.takeFirst().at(0).value<PmDrawType>(), DrawHollowRect);
        QCOMPARE(widths.takeFirst().at(0).toInt(), 5);
        QCOMPARE(colours.takeFirst().at(0).value<QColor>(), QColor("#FF0000"));  // every shape reports the colour
        QCOMPARE(annotation().penType(), 6);
        QCOMPARE(annotation().penWidthIndex(), 5);
    }

    // A hand-edited file must never index past the palette or give no colour.
    void storedPenColourOutsideThePenColoursReadsAsRed_data()
    {
        // The value is written as text because a settings file can hold anything. Indices 1 to 14
        // are valid for the pen; 0 is refused because a pen without a colour would draw nothing
        // visible, and everything refused falls back to 1.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("in range") << "7" << 7;
        QTest::newRow("last") << "14" << 14;
        QTest::newRow("no colour") << "0" << 1;
        QTest::newRow("past the end") << "15" << 1;
        QTest::newRow("negative") << "-2" << 1;
        QTest::newRow("not a number") << "blue" << 1;
    }

    void storedPenColourOutsideThePenColoursReadsAsRed()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        // The setting must be in place before the palette is built, since its colour label is
        // checked without any further call.
        AppContext::writeSetting("huabi/color", stored);
        HuabiDialog palette;
        QCOMPARE(annotation().penColorIndex(), index);
        // The label has to show the corrected index too, not the raw stored value.
        QCOMPARE(child<QLabel>(palette, "yanse")->styleSheet(),
                 "background-color:" + AppContext::instance()->colorNameAt(index));
    }

    // Buttons with a transparent background once came out black.
    void styleBarButtonsShowThePanelBehindThem()
    {
        WenziDialog bar;
        // The image starts fully transparent, and render() is called without DrawWindowBackground,
        // so the white found below must come from what the bar and its children paint themselves.
        QImage image(bar.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The half-white panel over the bar's opaque white ground.
        const QRgb panel = qRgb(0xFF, 0xFF, 0xFF);
        // qRgb() sets alpha to 255, so a pixel that is white but see-through fails as well.
        QCOMPARE(image.pixel(240, 5), panel);  // the size label, for reference
        for (const char* name : {"jian", "jia", "yanse", "beijingse"}) {
            const QPoint corner = child(bar, name)->geometry().topLeft() + QPoint(3, 3);
            // The name is the failure message, because the loop would otherwise hide which button
            // went wrong.
            QVERIFY2(image.pixel(corner) == panel, name);
        }
    }

    void fontFamiliesListDigitsLast()
    {
        // Plain string order would put the digits first and "Batang" before "arial". The
        // comparison ignores case and moves digits behind the letters; among themselves they go by
        // character, so "10 Serif" precedes "9 Sans".
        QStringList families = {"9 Sans", "arial", "Batang", "10 Serif"};
        std::sort(families.begin(), families.end(), compareFontFamily);
        QCOMPARE(families, QStringList({"arial", "Batang", "10 Serif", "9 Sans"}));
        // Foundry tags go and each family is listed once.
        QCOMPARE(plainFontFamilies({"C059 [UKWN]", "9 Sans", "C059 [urw]", "Batang", "Odd [Name"}),
                 QStringList({"Batang", "C059", "Odd [Name", "9 Sans"}));
    }

    void fontBoxShowsTheFontInUseOnce()
    {
        TextStyle& style = AppContext::instance()->textStyle;
        style.fontFamily = "Arial";
        WenziDialog bar;
        auto* fonts = child<QComboBox>(bar, "ziti");
        QStringList listed;
        for (int i = 0; i < fonts->count(); ++i)
            listed << fonts->itemText(i);
        // removeDuplicates() returns how many entries it took out, so 0 means that no family was
        // listed twice.
        QCOMPARE(listed.removeDuplicates(), 0);
        QVERIFY(!listed.join('\n').contains(" ["));
        // "Arial" is drawn in the family that stands in for it; showing that
        // leaves the stored name alone.
        QCOMPARE(fonts->currentText(), QFontInfo(QFont("Arial")).family());
        QCOMPARE(style.fontFamily, QString("Arial"));
    }

    void sizeStepsClampAndStillReport()
    {
        TextStyle& style = AppContext::instance()->textStyle;
        // The sizes run from 12 to 80. At either end the step leaves the size alone but the signal
        // is still expected once; between them a step is 1, so 24 becomes 25.
        for (const auto& [start, button, expected] :
             {std::make_tuple(80, "jia", 80), std::make_tuple(12, "jian", 12), std::make_tuple(24, "jia", 25)}) {
            style.fontSize = start;
            // A new bar for each case takes the start size from the style as it is built.
            WenziDialog bar;
            QSignalSpy sized(&bar, &WenziDialog::drawText_s_font_size);
            QTest::mouseClick(child(bar, button), Qt::LeftButton);
            QCOMPARE(sized.count(), 1);
            QCOMPARE(style.fontSize, expected);
            QCOMPARE(child<QLabel>(bar, "zihao")->text(), QString::number(expected));
        }
    }

    // The bar must mirror the shared style when it is built, and each control must write to that
    // style before its signal goes out.
    void styleBarLoadsTheStyleAndWritesBeforeReporting()
    {
        TextStyle& style = AppContext::instance()->textStyle;
        style.bold = true;
        style.italic = true;
        style.underline = false;
        style.backgroundColorIndex = 0;
        WenziDialog bar;
        QCOMPARE(child(bar, "jiacu")->styleSheet(), bar.toggleOnStyle);
        QCOMPARE(child(bar, "xieti")->styleSheet(), bar.toggleOnStyle);
        QCOMPARE(child(bar, "xiahuaxian")->styleSheet(), bar.toggleOffStyle);
        QCOMPARE(child<QLabel>(bar, "color_bg")->styleSheet(), QString("background-color:TRANSPARENT"));
        QCOMPARE(child<QLabel>(bar, "color_wenzi")->styleSheet(), QString("background-color:#231F20"));

        QList<bool> boldSeen;
        // Records the signal's argument and the stored flag side by side. If the bar reported
        // first and stored afterwards, the list would be {false, true} instead of {false, false}.
        connect(&bar, &WenziDialog::drawText_s_weight, this, [&](bool on) { boldSeen << on << style.bold; });
        QTest::mouseClick(child(bar, "jiacu"), Qt::LeftButton);
        QCOMPARE(boldSeen, QList<bool>({false, false}));
        QCOMPARE(child(bar, "jiacu")->styleSheet(), bar.toggleOffStyle);

        QSignalSpy underlined(&bar, &WenziDialog::drawText_s_underline);
        QTest::mouseClick(child(bar, "xiahuaxian"), Qt::LeftButton);
        QCOMPARE(underlined.takeFirst().at(0).toBool(), true);
        QVERIFY(style.underline);

        auto* fonts = child<QComboBox>(bar, "ziti");
        QVERIFY(fonts->count() > 1);
        QSignalSpy named(&bar, &WenziDialog::drawText_s_font_name);
        // Takes an entry that is not the current one, because setting the current text again
        // changes nothing and would send no signal.
        const QString other = fonts->itemText(fonts->currentIndex() == 0 ? 1 : 0);
        fonts->setCurrentText(other);
        QCOMPARE(named.count(), 1);
        QCOMPARE(style.fontFamily, other);

        // Both colour buttons share this signal and differ only in its argument, 0 for text and 1
        // for background, the same numbers YanseDialog takes as its mode.
        QSignalSpy colour(&bar, &WenziDialog::drawText_s_color);
        QTest::mouseClick(child(bar, "yanse"), Qt::LeftButton);
        QTest::mouseClick(child(bar, "beijingse"), Qt::LeftButton);
        QCOMPARE(colour.count(), 2);
        QCOMPARE(colour.at(0).at(0).toInt(), 0);
        QCOMPARE(colour.at(1).at(0).toInt(), 1);
    }

    void tipsStandCentredAboveTheirControls_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("centre");  // the tip's centre, from the control's left edge
        QTest::newRow("undo") << "undo"
                              << "chexiao"
                              << "Undo" << 28;
        QTest::newRow("redo") << "undo"
                              << "huifu"
                              << "Redo" << 28;
        QTest::newRow("clear, over the wide button") << "undo"
                                                     << "qingkong"
                                                     << "Clear" << 62;
        QTest::newRow("pen width") << "palette"
                                   << "btn_bicu_3"
                                   << "PenWidth 3" << 20;
        QTest::newRow("pen shape") << "palette"
                                   << "btn_kongxinyuan"
                                   << "HollowCircle" << 20;
        QTest::newRow("pen colour") << "palette"
                                    << "btn_yanse"
                                    << "Color" << 20;
        QTest::newRow("bold") << "style"
                              << "jiacu"
                              << "Bold" << 20;
        QTest::newRow("background") << "style"
                                    << "beijingse"
                                    << "BackgroundColor" << 20;
        QTest::newRow("font, over the wide box") << "style"
                                                 << "ziti"
                                                 << "Font" << 80;
    }

    void tipsStandCentredAboveTheirControls()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, centre);
        // Owns whichever dialog the row asks for. The tip label is fetched through the concrete
        // type first, since QDialog does not have that member.
        std::unique_ptr<QDialog> owner;
        QLabel* tip = nullptr;
        if (dialog == "undo") {
            auto* d = new ChexiaoDialog;
            tip = d->tipLabel;
            owner.reset(d);
        } else if (dialog == "palette") {
            auto* d = new HuabiDialog;
            tip = d->tipLabel;
            owner.reset(d);
        } else {
            auto* d = new WenziDialog;
            tip = d->tipLabel;
            owner.reset(d);
        }
        // Placed well down the screen so that there is room for a tip above the controls.
        owner->move(100, 500);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        // Looked up as a plain QWidget, because the rows name tool buttons, push buttons and a
        // combo box.
        auto* target = owner->findChild<QWidget*>(control);
        hover(target);
        // The tip is a window of its own, so its position is compared in screen coordinates.
        const QPoint top = target->mapToGlobal(QPoint(0, 0));
        verifyTipOver(tip, top.x() + centre, top.y(), text);
        unhover(target);
        QVERIFY(!tip->isVisible());

        // Pressing what the tip describes, or a window opening over it,
        // takes the tip away while the pointer still rests there.
        hover(target);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QVERIFY(!tip->isVisible());
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        // Pressing the combo box opens its list, which has to be closed again before the next
        // hover.
        if (auto* box = qobject_cast<QComboBox*>(target))
            box->hidePopup();
        // Brings the tip back first; without this the final check would pass on a tip that was
        // already hidden.
        hover(target);
        QVERIFY(tip->isVisible());
        QWidget notice(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        notice.show();
        QVERIFY(!tip->isVisible());
    }

    // The font list drops from its box in the box's font, five rows high and
    // as wide as its longest name, instead of the style's small-font list over
    // the whole screen; the box shows a long chosen name cut with an ellipsis.
    void fontListDropsDownInTheBoxFont()
    {
        WenziDialog bar;
        bar.move(100, 300);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto* fonts = child<QComboBox>(bar, "ziti");
        fonts->showPopup();
        // The list lives in a pop-up window that Qt creates around the view, so visibility and
        // height are read from that window.
        QWidget* list = fonts->view()->window();
        QVERIFY(list->isVisible());
        // Five rows of 48 px plus 40 px for frame and margins: at most 280 px.
        QVERIFY2(list->height() <= 5 * 48 + 40, qPrintable(QString::number(list->height())));
        const QFont wanted = AppContext::instance()->fontMedium16;
        QCOMPARE(fonts->view()->font().family(), wanted.family());
        QCOMPARE(fonts->view()->font().pixelSize(), wanted.pixelSize());
        const QFontMetrics metrics(fonts->view()->font());
        // Every name must fit inside the visible width, or the list itself would cut it.
        for (int i = 0; i < fonts->count(); ++i)
            QVERIFY(metrics.horizontalAdvance(fonts->itemText(i)) < fonts->view()->viewport()->width());
        fonts->hidePopup();
    }

    // Tips read as words in English, not as the names in the code
    // ("SolidCircle", "PenWidth 3", "TextColor").
    void englishTipsReadAsWords()
    {
        // Loaded and installed before the dialogs are built, so that texts set in their
        // constructors are translated too. The file is expected in the "language" folder beside
        // the test program.
        QTranslator english;
        QVERIFY(english.load("en.qm", QCoreApplication::applicationDirPath() + "/language"));
        QCoreApplication::installTranslator(&english);
        HuabiDialog palette;
        WenziDialog bar;
        // Matches a small letter directly followed by a capital, as in the "dC" of "SolidCircle";
        // "Pen width 3" has no such pair.
        const QRegularExpression codeName("[a-z][A-Z]");
        for (QDialog* dialog : std::initializer_list<QDialog*>{&palette, &bar}) {
            QLabel* tip = dialog == &palette ? palette.tipLabel : bar.tipLabel;
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                // Qt sends hover events only to widgets with this attribute, so the others have no
                // tip to check.
                if (!control->testAttribute(Qt::WA_Hover))
                    continue;
                hover(control);
                QVERIFY2(!tip->text().contains(codeName), qPrintable(tip->text()));
                unhover(control);
            }
        }
        hover(child(palette, "btn_bicu_3"));
        QCOMPARE(palette.tipLabel->text(), QString("Pen width 3"));
        // Otherwise later tests would see translated texts. If a check returns early, the
        // translator's destructor removes it as well.
        QCoreApplication::removeTranslator(&english);
    }

    // A tip never lies over the saved-file notice: the notice's path matters
    // more. Elsewhere tips show while a notice is up.
    void tipsKeepOffTheSavedNotice()
    {
        HuabiDialog palette;
        palette.move(100, 500);
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        QToolButton* pen = child(palette, "btn_huabi");
        hover(pen);
        // Hovering once makes the tip place itself, and its rectangle is noted while it is up so
        // that the notice can be put right there.
        const QRect tipPlace = palette.tipLabel->geometry();
        unhover(pen);
        TishiDialog notice(nullptr, "/home/teacher/2025_03_07_00001.jpg");
        // The notice starts 40 px left of the tip's place and 10 px above it, so the two would
        // overlap.
        notice.move(tipPlace.left() - 40, tipPlace.top() - 10);
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        hover(pen);
        QVERIFY(!palette.tipLabel->isVisible());
        unhover(pen);
        // The notice stays open but 200 px higher, which shows that its position matters and not
        // its mere presence.
        notice.move(tipPlace.left(), tipPlace.top() - 200);
        hover(pen);
        QVERIFY(palette.tipLabel->isVisible());
    }

    // The colour buttons drop their hover frame when the pop-up they opened
    // closes away from them.
    void colourButtonsForgetTheHoverWhenThePopupCloses()
    {
        HuabiDialog palette;
        WenziDialog bar;
        // An ordinary pop-up takes the place of the colour chooser; only its opening and closing
        // matter here.
        QWidget popup(nullptr, Qt::Popup);
        popup.resize(100, 100);
        const auto openPopup = [&popup] { popup.show(); };
        connect(&palette, &HuabiDialog::huabi_signals_yanse, &popup, openPopup);
        connect(&bar, &WenziDialog::drawText_s_color, &popup, openPopup);
        palette.move(300, 500);
        bar.move(300, 300);
        palette.show();
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The pointer rests far from both dialogs, so nothing under it can set the hover again
        // when the pop-up closes.
        QCursor::setPos(10, 10);
        const QList<QWidget*> buttons = {child(palette, "btn_yanse"), child(bar, "yanse"), child(bar, "beijingse")};
        for (QWidget* button : buttons) {
            button->setAttribute(Qt::WA_UnderMouse);  // as the pointer left it when it pressed
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(popup.isVisible());
            popup.close();
            QVERIFY2(!button->underMouse(), qPrintable(button->objectName()));
        }
    }

    void styleBarReloadsTheStyleOfAReopenedAnnotation()
    {
        WenziDialog bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto* fonts = child<QComboBox>(bar, "ziti");
        hover(fonts);
        QTest::mousePress(fonts, Qt::LeftButton);
        QVERIFY(!bar.tipLabel->isVisible());
        fonts->hidePopup();

        // These writes go past the bar, which learns of them only through changeButtomState().
        // Call it whenever the style is changed from outside the bar.
        TextStyle& style = AppContext::instance()->textStyle;
        style.fontSize = 40;
        style.italic = true;
        style.textColorIndex = 1;
        bar.changeButtomState();
        QCOMPARE(child<QLabel>(bar, "zihao")->text(), QString("40"));
        QVERIFY(bar.italicOn);
        QCOMPARE(child(bar, "xieti")->styleSheet(), bar.toggleOnStyle);
        QCOMPARE(child<QLabel>(bar, "color_wenzi")->styleSheet(), QString("background-color:#FF0000"));
    }
};

QTEST_MAIN(ToolDialogsTest)
#include "tooldialogs_qtest.moc"
