#include "annotationrecords.h"

bool operator==(const HuabiPizhuStruct& a, const HuabiPizhuStruct& b)
{
    return a.type == b.type && a.width == b.width && a.color == b.color && a.startPoint == b.startPoint &&
           a.endPoint == b.endPoint && a.points == b.points;
}

bool operator==(const WenziPizhuStruct& a, const WenziPizhuStruct& b)
{
    return a.x == b.x && a.y == b.y && a.rect == b.rect && a.text == b.text && a.visible == b.visible &&
           a.textColor == b.textColor && a.backgroundColor == b.backgroundColor && a.fontFamily == b.fontFamily &&
           a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}
