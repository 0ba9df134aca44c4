// The image adjustment pane of the left bar, created for the pane switching.
#include "tavrenix.h"

#include "attributedialog.h"

QWidget* Tavrenix::fn_attributeDialog_create()
{
    attributeDialog = new AttributeDialog(this);
    return attributeDialog;
}
