#include "app/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace kiv {

void ApplyProgramLook()
{
    QApplication::setApplicationName(QStringLiteral("Kiv Monitor"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The window is laid out for Tahoma; Linux rarely has it, and the wide
    // default face would cut the grid's times short.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

} // namespace kiv
