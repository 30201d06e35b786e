/*
 * Builds fonts sized in pixels and named, tagged menu actions for the page builders.
 */
#include "app/WidgetHelpers.h"

#include <QAction>
#include <QMenu>

namespace kiv {

QFont pixelFont(const QString &family, int px, bool bold)
{
    QFont font(family);
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

QFont tahoma(int px, bool bold)
{
    // Every form shares this family; where Tahoma is not installed, Qt's font matching picks a
    // substitute.
    return pixelFont(QStringLiteral("Tahoma"), px, bold);
}

QAction *menuItem(QMenu *menu, const char *name, const QString &caption, int tag)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setData(tag);
    return action;
}

} // namespace kiv
