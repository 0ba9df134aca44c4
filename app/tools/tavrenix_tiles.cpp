// The comparison page's tiles: a grid of 1, 2, 4 or 6 grey tiles, each
// showing an imported picture, a placed snapshot or the live picture, with
// the buttons that switch between them. A tile's state is what its buttons
// show and the two flags of its slot:
//   0 empty (import, take snapshot), 1 tools over a picture (also cancel and
//   remove), 2 live picture (cancel, place snapshot), 3 picture only.
#include "tavrenix.h"

#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QToolButton>

#include "appcontext.h"
#include "savefailure.h"

#include <cerrno>
#include "imagefile.h"
#include "tavrenix_form.h"
#include "tilegrid.h"
#include "tilepicture.h"

namespace {

constexpr int kTileCount = 6;
const QSize kIconSize(24, 24);

enum TileState { TileEmpty = 0, TileTools = 1, TileLive = 2, TilePicture = 3 };

struct TileParts {
    QToolButton* t1;
    QToolButton* t2;
    QPushButton* t3;
    QPushButton* t4;
    QPushButton* t5;
    QPushButton* t6;
    QLabel* label;
};

// The form names a tile's parts "duibi_w<N>_t1".."_t6" and "duibi_w<N>_label".
TileParts partsOf(QWidget* tile, int n)
{
    const QString prefix = QStringLiteral("duibi_w%1_").arg(n);
    auto named = [&](const char* suffix) { return prefix + QLatin1String(suffix); };
    return {tile->findChild<QToolButton*>(named("t1")), tile->findChild<QToolButton*>(named("t2")),
            tile->findChild<QPushButton*>(named("t3")), tile->findChild<QPushButton*>(named("t4")),
            tile->findChild<QPushButton*>(named("t5")), tile->findChild<QPushButton*>(named("t6")),
            tile->findChild<QLabel*>(named("label"))};
}

bool complete(const TileParts& p)
{
    return p.t1 && p.t2 && p.t3 && p.t4 && p.t5 && p.t6 && p.label;
}

const char kCancelStyle[] = "background-color:#FFFFFF;border:none;border-radius:4px;color:#231F20";
const char kRemoveStyle[] = "background-color:#FFFFFF;border:none;border-radius:4px;color:#FF3900";
const char kLiveCancelStyle[] = "background-color:#FFFFFF;border:none;border-radius:4px;color:#FF3900";
const char kPlaceStyle[] = "background-color:#231F20;border:none;border-radius:4px;color:#FFFFFF";

}  // namespace

void Tavrenix::fn_imageTiles_change(int count)
{
    fn_chooseTileGrid(count);
}

QSize Tavrenix::fn_duibi_tileSize() const
{
    const AppContext* ctx = AppContext::instance();
    return tilegrid::cellSize(ctx->tileGridCount, ctx->screenWidth, ctx->screenHeight);
}

void Tavrenix::fn_duibi_initTiles()
{
    for (int n = 1; n <= tileWidgets.size(); ++n)
        fn_duibi_styleTile(tileWidgets.at(n - 1), n);
}

void Tavrenix::fn_duibi_styleTile(QWidget* tile, int n)
{
    const TileParts p = partsOf(tile, n);
    if (!complete(p))
        return;
    tile->setStyleSheet(QStringLiteral("QWidget#duibi_widget_%1{background-color:#E6E6E6;}"
                                       "QToolButton{background-color:#FFFFFF;border-radius:4px;padding:16px;}")
                            .arg(n));
    struct Look {
        QAbstractButton* button;
        const char* icon;
        QSize size;
        const char* style;
    };
    const Look looks[] = {
        {p.t1, ":/static/duibi/wenjian.png", {160, 83}, nullptr},
        {p.t2, ":/static/duibi/paizhao_1.png", {160, 83}, nullptr},
        {p.t3, nullptr, {160, 40}, kCancelStyle},
        {p.t4, nullptr, {160, 40}, kRemoveStyle},
        {p.t5, ":/static/duibi/guanbi.png", {200, 48}, kLiveCancelStyle},
        {p.t6, ":/static/duibi/paizhao_2.png", {200, 48}, kPlaceStyle},
    };
    for (const Look& look : looks) {
        if (look.icon)
            look.button->setIcon(QIcon(QString::fromLatin1(look.icon)));
        look.button->setIconSize(kIconSize);
        look.button->setFixedSize(look.size);
        if (look.style)
            look.button->setStyleSheet(QString::fromLatin1(look.style));
    }
    p.t1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    p.t2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QString space = QStringLiteral(" ");
    fn_duibi_retranslateTile(
        {tr("Import Image"), tr("Take Snapshot"), tr("Cancel"), tr("Remove Image"), space + tr("Place Snapshot")}, tile,
        n);
}

// The form's text setter has just put its placeholder text into the label,
// which drops the picture: a tile showing one gets it back from its file, a
// live tile from the current frame.
void Tavrenix::fn_duibi_retranslateTile(const QStringList& texts, QWidget* tile, int n)
{
    const TileParts p = partsOf(tile, n);
    if (!complete(p) || texts.size() < 5)
        return;
    p.t1->setText(texts.at(0));
    p.t2->setText(texts.at(1));
    p.t3->setText(texts.at(2));
    p.t4->setText(texts.at(3));
    p.t5->setText(texts.at(2));
    p.t6->setText(texts.at(4));

    const TileSlot slot = AppContext::instance()->tileSlots.value(n - 1);
    if (!p.label->text().isEmpty())
        p.label->clear();
    if (slot.hasImage && !slot.imagePath.isEmpty()) {
        const QImage picture = tilepicture::read(slot.imagePath, nullptr);
        if (!picture.isNull())
            fn_duibi_setTileImage(n, picture);
    } else if (slot.live) {
        fn_duibi_refreshLiveTiles();
    }
}

void Tavrenix::fn_duibi_setTileGeometry(int n, bool framed)
{
    if (n < 1 || n > tileWidgets.size())
        return;
    const std::optional<QRect> rect =
        tilegrid::tileRect(n, AppContext::instance()->tileGridCount, framed, fn_duibi_tileSize());
    if (rect)
        tileWidgets.at(n - 1)->setGeometry(*rect);
}

void Tavrenix::fn_duibi_setTileState(int state, QWidget* tile, int n)
{
    const TileParts p = partsOf(tile, n);
    if (!complete(p) || state < TileEmpty || state > TilePicture)
        return;
    const bool tools = state == TileEmpty || state == TileTools;
    p.t1->setVisible(tools);
    p.t2->setVisible(tools);
    p.t3->setVisible(state == TileTools);
    p.t4->setVisible(state == TileTools);
    p.t5->setVisible(state == TileLive);
    p.t6->setVisible(state == TileLive);
    if (state == TileEmpty) {
        p.label->clear();
        p.label->hide();
    } else if (state == TileLive) {
        p.label->show();
    }
    TileSlot& slot = AppContext::instance()->tileSlots[n - 1];
    slot.hasImage = state == TileTools || state == TilePicture;
    slot.live = state == TileLive;
}

void Tavrenix::fn_duibi_showTile(int n, int state)
{
    fn_duibi_setTileGeometry(n, state == TileEmpty);
    fn_duibi_setTileState(state, tileWidgets.at(n - 1), n);
}

void Tavrenix::fn_duibi_relayout()
{
    AppContext* ctx = AppContext::instance();
    for (int n = 1; n <= tileWidgets.size(); ++n) {
        fn_duibi_setTileGeometry(n, true);
        fn_duibi_setTileState(TileEmpty, tileWidgets.at(n - 1), n);
        ctx->tileSlots[n - 1].imagePath.clear();  // the files stay
    }
    for (int n = 1; n <= tileWidgets.size(); ++n)
        tileWidgets.at(n - 1)->setVisible(n <= qMin(ctx->tileGridCount, kTileCount));
    fn_duibi_layoutGrid();
    for (int n = 1; n <= tileWidgets.size(); ++n)
        fn_duibi_layoutTileButtons(tileWidgets.at(n - 1), n);
}

void Tavrenix::fn_duibi_layoutGrid()
{
    const int count = AppContext::instance()->tileGridCount;
    const QSize cell = fn_duibi_tileSize();
    for (int n = 1; n <= tileWidgets.size(); ++n) {
        if (const std::optional<QRect> rect = tilegrid::gridRect(n, count, cell))
            tileWidgets.at(n - 1)->setGeometry(*rect);
    }
    for (QLabel* label : tileLabels) {
        label->setGeometry(QRect(QPoint(0, 0), cell));
        label->setAlignment(Qt::AlignCenter);
    }
}

// Every tile's buttons stand where tile 1's would.
void Tavrenix::fn_duibi_layoutTileButtons(QWidget* tile, int n)
{
    if (tile->isHidden())
        return;
    const TileParts p = partsOf(tile, n);
    const TileParts first = partsOf(tileWidgets.first(), 1);
    if (!complete(p) || !complete(first))
        return;
    const tilegrid::ButtonPlaces places =
        tilegrid::buttonPlaces(tileWidgets.first()->size(), first.t1->size(), first.t2->size(), first.t3->size(),
                               first.t5->size(), first.t6->size());
    p.t1->move(places.t1);
    p.t2->move(places.t2);
    p.t3->move(places.t3);
    p.t4->move(places.t4);
    p.t5->move(places.t5);
    p.t6->move(places.t6);
    fn_duibi_setTileGeometry(n, true);
    fn_duibi_setTileState(TileEmpty, tile, n);
}

void Tavrenix::fn_duibi_setTileImage(int n, const QImage& image)
{
    QLabel* label = tileLabels.at(n - 1);
    label->setPixmap(
        QPixmap::fromImage(image).scaled(fn_duibi_tileSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->show();
    label->lower();  // under the tile's buttons
}

// Shows the picture of the file in tile n; what cannot be shown leaves the
// tile as it was and says why.
bool Tavrenix::fn_duibi_showPicture(int n, const QString& path)
{
    tilepicture::Refusal refusal = tilepicture::Refusal::None;
    const QImage picture = tilepicture::read(path, &refusal);
    if (picture.isNull()) {
        switch (refusal) {
            case tilepicture::Refusal::TooLarge:
                fn_showFailedTip(tr("The picture is too large to show: %1").arg(path));
                break;
            case tilepicture::Refusal::Incomplete:
                fn_showFailedTip(tr("The picture is cut off or damaged: %1").arg(path));
                break;
            default:
                fn_showFailedTip(tr("Could not open %1").arg(path));
                break;
        }
        return false;
    }
    fn_duibi_setTileImage(n, picture);
    return true;
}

void Tavrenix::fn_duibi_importImage(int n)
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Image"), saveDir, tr("Images (*.png *.jpg)"));
    if (path.isEmpty() || !fn_duibi_showPicture(n, path))
        return;
    fn_duibi_setTileGeometry(n, false);
    fn_duibi_setTileState(TilePicture, tileWidgets.at(n - 1), n);
    AppContext::instance()->tileSlots[n - 1].imagePath = path;  // used in place, not copied
}

void Tavrenix::fn_duibi_takeSnapshot(int n)
{
    if (!AppContext::instance()->cameraOpen)
        return;
    fn_duibi_setTileGeometry(n, false);
    fn_duibi_setTileState(TileLive, tileWidgets.at(n - 1), n);
    fn_duibi_refreshLiveTiles();
}

// The frame is kept in the tile's own file in the private temp folder, so
// that leaving a later live preview can show it again. Without a frame, or
// when the file cannot be written, the tile stays live.
void Tavrenix::fn_duibi_placeSnapshot(int n)
{
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = displayFrame.copy();
    }
    if (frame.isNull()) {
        fn_showFailedTip(tr("The camera has not delivered a picture yet."));
        return;
    }
    const QString path = AppContext::instance()->tileSlots.value(n - 1).tempImagePath;
    if (path.isEmpty() || !imagefile::write(frame, path)) {
        fn_showFailedTip(savefailure::notice(path, path.isEmpty() ? 0 : errno));
        return;
    }
    if (!fn_duibi_showPicture(n, path))
        return;
    fn_duibi_setTileGeometry(n, false);
    fn_duibi_setTileState(TilePicture, tileWidgets.at(n - 1), n);
    AppContext::instance()->tileSlots[n - 1].imagePath = path;
}

void Tavrenix::fn_duibi_removeImage(int n)
{
    AppContext::instance()->tileSlots[n - 1].imagePath.clear();  // the file stays
    fn_duibi_setTileGeometry(n, true);
    fn_duibi_setTileState(TileEmpty, tileWidgets.at(n - 1), n);
}

// Leaves the live preview: back to the picture shown before it, if any.
void Tavrenix::fn_duibi_loadTileImage(int n)
{
    fn_duibi_setTileGeometry(n, true);
    fn_duibi_setTileState(TileEmpty, tileWidgets.at(n - 1), n);
    TileSlot& slot = AppContext::instance()->tileSlots[n - 1];
    if (slot.imagePath.isEmpty())
        return;
    if (!fn_duibi_showPicture(n, slot.imagePath)) {
        slot.imagePath.clear();  // the tile shows nothing now
        return;
    }
    fn_duibi_setTileGeometry(n, false);
    fn_duibi_setTileState(TilePicture, tileWidgets.at(n - 1), n);
}

void Tavrenix::fn_duibi_selectTile(int x, int y)
{
    const QList<TileSlot>& tileSlots = AppContext::instance()->tileSlots;
    for (int n = 1; n <= tileWidgets.size(); ++n) {
        if (tileWidgets.at(n - 1)->geometry().contains(x, y) && tileSlots.value(n - 1).hasImage) {
            fn_duibi_showTile(n, TileTools);
            return;
        }
    }
}

// One picture scaled to tile 1's label, shared by every live tile. Runs for
// each new frame before the window repaints; setting the labels' pictures
// from inside the paint would ask for yet another paint.
void Tavrenix::fn_duibi_refreshLiveTiles()
{
    const AppContext* ctx = AppContext::instance();
    const bool pageShown = ui->stackedWidget->currentIndex() == 0 && ui->present_stacked->currentIndex() == 2;
    if (!ctx->cameraOpen || !pageShown || tileLabels.isEmpty())
        return;
    bool anyLive = false;
    for (const TileSlot& slot : ctx->tileSlots)
        anyLive = anyLive || slot.live;
    if (!anyLive)
        return;
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = displayFrame;
    }
    if (frame.isNull())
        return;
    const QPixmap shown =
        QPixmap::fromImage(frame).scaled(tileLabels.first()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int n = 1; n <= qMin(tileLabels.size(), ctx->tileSlots.size()); ++n) {
        if (ctx->tileSlots.at(n - 1).live)
            tileLabels.at(n - 1)->setPixmap(shown);
    }
}

// The tiles are child widgets fed from each new frame; the page itself has
// nothing to paint.
void Tavrenix::fn_paint_duibi(QPainter*)
{}
