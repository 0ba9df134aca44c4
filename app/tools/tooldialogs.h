// Releasing a tool pop-up the main window holds by pointer: every
// connection between the two goes first, so nothing reaches a dialog that is
// being deleted, then it is closed and deleted at once.
#pragma once

#include <QObject>
#include <QWidget>

template <typename Dialog>
void releaseToolDialog(QObject* window, Dialog*& dialog)
{
    if (!dialog)
        return;
    QObject::disconnect(window, nullptr, dialog, nullptr);
    QObject::disconnect(dialog, nullptr, window, nullptr);
    dialog->close();
    delete dialog;
    dialog = nullptr;
}
