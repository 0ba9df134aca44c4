#include "widget.h"
#include "ui_widget.h"

#include "logger.h"
#include "stagedupdate.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

// ---- Starting the main program ----
namespace mainprogram {

// The main program's file name in the program folder.
const char* const kFileName = "Tavrenix";

// Starts programFolder/Tavrenix as a detached process, with no arguments and
// the program folder as its working folder (it finds its model and language
// files from there). False when it could not be started.
bool start(const QString& programFolder)
{
    return QProcess::startDetached(programFolder + "/" + kFileName, QStringList(), programFolder);
}

}  // namespace mainprogram

namespace {

constexpr int kStartDelayMs = 2000;

void logListing(const stagedupdate::StagingListing& listing, const std::string& staging)
{
    if (!listing.exists)
        LOGI("no staged update in %s", staging.c_str());
    else if (!listing.trusted)
        LOGW("staged update ignored: %s", listing.problem.c_str());
    for (const std::string& line : stagedupdate::skippedEntries(listing))
        LOGW("%s", line.c_str());
}

void logReport(const stagedupdate::MoveReport& report)
{
    for (const std::string& name : report.moved)
        LOGI("updated %s", name.c_str());
    for (const std::string& message : report.messages)
        LOGW("%s", message.c_str());
    if (!report.applied)
        LOGE(
            "the update could not be applied; the program folder stays as it was and the staged files wait "
            "for the next start");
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
    logReport(report);

    // A failed update left the program as it was, and that program starts.
    const bool started = mainprogram::start(programFolder);
    if (!started)
        LOGE("cannot start %s/%s", qUtf8Printable(programFolder), mainprogram::kFileName);
    QCoreApplication::exit(started && report.applied ? 0 : 1);
}
