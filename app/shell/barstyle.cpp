#include "barstyle.h"

#include <QAbstractButton>
#include <QIcon>

#include "appcontext.h"

namespace barstyle {

void setIcon(QAbstractButton* button, const char* picture, int size)
{
    setIcon(button, picture, size, size);
}

void setIcon(QAbstractButton* button, const char* picture, int width, int height)
{
    button->setIcon(QIcon(QString::fromLatin1(picture)));
    button->setIconSize(QSize(width, height));
}

QString skinned(const char* styleTemplate)
{
    return QString::fromLatin1(styleTemplate).arg(AppContext::instance()->skinColour());
}

}  // namespace barstyle
