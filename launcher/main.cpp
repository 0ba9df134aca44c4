// The launcher: a windowed program that shows no window. It installs a
// staged update, if there is one, starts the main program and quits.
#include "widget.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication a(argc, argv);
    Widget w;
    return a.exec();
}
