// The launcher: a windowed program that shows no window. It installs a
// staged update, if there is one, starts the main program and quits.
#include "logger.h"
#include "privatetemp.h"
#include "widget.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication a(argc, argv);
    // Nobody sees a windowed program's standard error: what the update did
    // goes to a file as well.
    const std::string log = privatetemp::path("launcher.log");
    if (!log.empty())
        tavlog::alsoToFile(log);
    Widget w;
    return a.exec();
}
