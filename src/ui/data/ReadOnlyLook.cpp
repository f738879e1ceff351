#include "ui/data/ReadOnlyLook.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

// The ground the control had before it became read-only, kept on the control itself.
constexpr const char *kGroundBefore = "vornaGroundBeforeReadOnly";

} // namespace

void showReadOnly(QWidget *control, bool readOnly)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    const QVariant before = control->property(kGroundBefore);
    if (readOnly) {
        if (!before.isValid())
            control->setProperty(kGroundBefore, QVariant::fromValue(palette.brush(QPalette::Base)));
        palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
    } else {
        if (!before.isValid())
            return;
        palette.setBrush(QPalette::Base, before.value<QBrush>());
        control->setProperty(kGroundBefore, QVariant());
    }
    control->setPalette(palette);
}

} // namespace ui
