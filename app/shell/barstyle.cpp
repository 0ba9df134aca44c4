/*
 * Builds button icons with a faded disabled form and fills the skin colour into style templates.
 * Both setIcon forms end in iconFadedWhenDisabled.
 */
#include "barstyle.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "appcontext.h"

namespace barstyle {

namespace {
// How much of a disabled button's picture shows through.
constexpr qreal kDisabledOpacity = 0.35;
}  // namespace

QIcon iconFadedWhenDisabled(const QString& picture)
{
    QIcon icon(picture);
    const QPixmap normal(picture);
    // A picture that did not load has no size to paint on, so the icon goes back without a faded
    // form.
    if (normal.isNull())
        return icon;
    QPixmap faded(normal.size());
    // A new pixmap's content is undefined, so it is cleared before the half-visible picture is
    // drawn over it.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(kDisabledOpacity);
    painter.drawPixmap(0, 0, normal);
    // Painting must end before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

void setIcon(QAbstractButton* button, const char* picture, int size)
{
    setIcon(button, picture, size, size);
}

void setIcon(QAbstractButton* button, const char* picture, int width, int height)
{
    button->setIcon(iconFadedWhenDisabled(QString::fromLatin1(picture)));
    button->setIconSize(QSize(width, height));
}

QString skinned(const char* styleTemplate)
{
    return QString::fromLatin1(styleTemplate).arg(AppContext::instance()->skinColour());
}

}  // namespace barstyle
