#include "dropdownlist.h"

#include <QComboBox>
#include <QListView>
#include <QString>

void makeDropDownList(QComboBox* combo, const QString& style, int maxVisible)
{
    if (maxVisible > 0)
        combo->setMaxVisibleItems(maxVisible);
    // Styles that lay the list over the box ignore the row count.
    combo->setStyleSheet(style + QStringLiteral("QComboBox{combobox-popup:0;}"));
    combo->setView(new QListView(combo));
    combo->view()->setFont(combo->font());
    if (QWidget* popup = combo->view()->parentWidget())
        popup->setWindowFlags(popup->windowFlags() | Qt::NoDropShadowWindowHint);
}
