#include "widget.h"
#include "ui_widget.h"

#include "logger.h"
#include "mainprogram.h"
#include "stagedupdate.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kStartDelayMs = 2000;

void logListing(const stagedupdate::StagingListing& listing, const std::string& staging)
{
    if (!listing.exists)
        LOGI("no staged update in %s", staging.c_str());
    else if (!listing.trusted)
        LOGW("staged update ignored: %s", listing.problem.c_str());
    for (const stagedupdate::StagedEntry& e : listing.entries) {
        if (listing.trusted && e.regularFile && !e.ownedByUs)
            LOGW("staged file %s belongs to another user, left alone", e.name.c_str());
    }
}

}  // namespace

Widget::Widget(QWidget* parent) : QWidget(parent), ui(new Ui::Widget)
{
    ui->setupUi(this);
    QTimer::singleShot(kStartDelayMs, this, [this] { moveStagedFiles(); });
}

Widget::~Widget()
{
    delete ui;
}

void Widget::moveStagedFiles()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::string staging = stagedupdate::stagingFolder();
    const stagedupdate::StagingListing listing = stagedupdate::readStagingFolder(staging);
    logListing(listing, staging);

    const auto moves = stagedupdate::planStagedMoves(listing, staging, programFolder.toStdString());
    const stagedupdate::MoveReport report = stagedupdate::applyStagedMoves(moves);
    for (const std::string& name : report.moved)
        LOGI("updated %s", name.c_str());
    for (const std::string& message : report.messages)
        LOGW("%s", message.c_str());

    const bool started = mainprogram::start(programFolder);
    if (!started)
        LOGE("cannot start %s/%s", qUtf8Printable(programFolder), mainprogram::kFileName);
    QCoreApplication::exit(started ? 0 : 1);
}
