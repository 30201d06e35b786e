#pragma once

#include <QFont>
#include <QString>

class QAction;
class QMenu;

namespace kiv {

// Small helpers the page builders share: the forms are laid out in pixels
// and every control a test or a handler looks for carries its original name.

// Gives a widget (or an action) the object name it is found by, and returns it.
template <typename W> W *named(W *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

template <typename W> W *named(W *object, const char *name)
{
    return named(object, QString::fromLatin1(name));
}

// A font at a size in pixels, as the forms were drawn.
QFont pixelFont(const QString &family, int px, bool bold = false);
// The window's own typeface.
QFont tahoma(int px, bool bold = false);

// A menu item with its object name and the tag its handler tells it apart by
// (kept as the action's data).
QAction *menuItem(QMenu *menu, const char *name, const QString &caption, int tag);

} // namespace kiv
